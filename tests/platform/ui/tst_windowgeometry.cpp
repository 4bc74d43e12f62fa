/*
 * Checks that dialogs keep their placement per name in an INI file and are brought back inside the
 * available area of the screen they open on. Every test starts from an empty store in a temporary
 * directory, which init turns on and cleanup turns off again. The functions inside and
 * restoredRect are checked against worked tables, and save, saved and setStoreFile are checked
 * through the file itself. The remaining tests show real dialogs on the primary screen and check
 * where they land.
 */
#include "common/testregistry.h"
#include "platform/ui/windowgeometry.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using windowgeometry::Placement;

namespace {
// A resizable dialog of the program, as the keeper meets it.
class ProbeDialog : public QDialog
{
public:
    // The object name is the key the kept entry is filed under: the tests save and write
    // "dialog/probeDialog" and expect this dialog to pick that entry up.
    ProbeDialog() { setObjectName(QStringLiteral("probeDialog")); }
};

QRect screenArea()
{
    // The available geometry leaves out what the desktop reserves, so a rect inside it can be
    // fully reached.
    return QGuiApplication::primaryScreen()->availableGeometry();
}
} // namespace

// Each dialog opens where it was last closed on this workstation, and never out of reach of the screen it opens
// on, even when it was saved on a bigger one.
class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test. Removing the file means no placement saved by an earlier test can
    // move this test's dialog.
    void init()
    {
        // Without the temporary directory there is no store to write, so the test stops here.
        QVERIFY(m_dir.isValid());
        m_store = m_dir.filePath(QStringLiteral("windows.ini"));
        QFile::remove(m_store);
        // From here on, dialogs read their placement from this file and write it back when hidden.
        windowgeometry::keepDialogGeometry(m_store);
    }
    // An empty file name turns keeping off, so nothing is written between tests.
    void cleanup() { windowgeometry::setStoreFile(QString()); }

    void keptInsideTheArea_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("expected");
        const QRect laptop(0, 0, 1366, 700);
        QTest::newRow("inside stays") << QRect(100, 50, 800, 500) << laptop << QRect(100, 50, 800, 500);
        // A rect past the right edge keeps its width, and its right edge is moved onto the area's:
        // 1366 - 600 = 766. Its y is already inside and stays.
        QTest::newRow("from a wider screen: moved left")
            << QRect(1500, 100, 600, 400) << laptop << QRect(766, 100, 600, 400);
        // The same happens downwards: 700 - 400 = 300.
        QTest::newRow("from a taller screen: moved up")
            << QRect(10, 900, 600, 400) << laptop << QRect(10, 300, 600, 400);
        // A rect larger than the area in both directions takes the area's size and origin.
        QTest::newRow("bigger than the screen: shrunk to it")
            << QRect(-50, -20, 1920, 1080) << laptop << QRect(0, 0, 1366, 700);
        QTest::newRow("above and left of it: moved in")
            << QRect(-300, -40, 600, 400) << laptop << QRect(0, 0, 600, 400);
        // The area need not start at 0. With the area running from x 1366 to 2732, x becomes 2732
        // - 800 = 1932 and y becomes 700 - 600 = 100.
        QTest::newRow("second screen beside the first")
            << QRect(3000, 200, 800, 600) << QRect(1366, 0, 1366, 700) << QRect(1932, 100, 800, 600);
    }
    void keptInsideTheArea()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, area);
        QFETCH(QRect, expected);
        QCOMPARE(windowgeometry::inside(rect, area), expected);
    }

    // The window manager's frame stays on the screen too, title bar included; a fixed-size dialog keeps its own
    // size and takes only the position.
    void frameAndFixedSize_data()
    {
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<QRect>("expected");
        // The frame margins of 4 left, 24 top, 4 right and 4 bottom must fit as well. The client
        // rect therefore starts at 4,24 and is 1366 - 8 = 1358 wide and 700 - 28 = 672 high.
        QTest::newRow("resizable") << true << QRect(4, 24, 1358, 672);
        // A fixed-size dialog keeps its 300x200, and only its position is pulled in, to just
        // inside the frame at 4,24.
        QTest::newRow("fixed size") << false << QRect(4, 24, 300, 200);
    }
    void frameAndFixedSize()
    {
        QFETCH(bool, resizable);
        QFETCH(QRect, expected);
        // The saved rect lies above and left of the area and is bigger than it, so both the move
        // and the shrink apply.
        const Placement saved{QRect(-10, -10, 1900, 1000), QMargins(4, 24, 4, 4), false};
        QCOMPARE(windowgeometry::restoredRect(saved, QSize(300, 200), resizable, QRect(0, 0, 1366, 700)), expected);
    }

    void storeKeepsPlacementsByName()
    {
        const Placement report{QRect(10, 20, 640, 480), QMargins(2, 22, 2, 2), true};
        windowgeometry::save(QStringLiteral("dialog/report"), report);
        windowgeometry::save(QStringLiteral("child/list"), Placement{QRect(0, 0, 900, 500), {}, false});
        windowgeometry::setStoreFile(m_store); // read back from the file, not from memory
        // The whole placement, frame margins and last field included, survives the round trip
        // through the file.
        QCOMPARE(windowgeometry::saved(QStringLiteral("dialog/report")), report);
        QCOMPARE(windowgeometry::saved(QStringLiteral("child/list"))->rect, QRect(0, 0, 900, 500));
        // A name that was never saved gives an empty result, not a default placement.
        QVERIFY(!windowgeometry::saved(QStringLiteral("dialog/other")));
    }

    void damagedEntryIsAsGoodAsNone_data()
    {
        QTest::addColumn<QVariant>("rect");
        QTest::addColumn<QVariant>("frame");
        QTest::newRow("rect not a rect") << QVariant(QStringLiteral("wide")) << QVariant();
        // A rect of zero size counts as damaged.
        QTest::newRow("empty rect") << QVariant(QRect(10, 10, 0, 0)) << QVariant();
        // A negative margin makes the whole entry unusable, even though its rect is fine.
        QTest::newRow("negative frame") << QVariant(QRect(10, 10, 300, 200)) << QVariant(QVariantList{0, -5, 0, 0});
    }
    void damagedEntryIsAsGoodAsNone()
    {
        QFETCH(QVariant, rect);
        QFETCH(QVariant, frame);
        {
            // The entry is written straight into the file to produce values that save would never
            // write. The inner scope destroys the QSettings so its contents reach the file before
            // the store is read again.
            QSettings file(m_store, QSettings::IniFormat);
            file.setValue(QStringLiteral("dialog/probeDialog/rect"), rect);
            if (frame.isValid())
                file.setValue(QStringLiteral("dialog/probeDialog/frame"), frame);
        }
        windowgeometry::setStoreFile(m_store);
        // A damaged entry is reported as no entry at all.
        QVERIFY(!windowgeometry::saved(QStringLiteral("dialog/probeDialog")));
        ProbeDialog dialog;
        dialog.resize(300, 200);
        dialog.show();
        // The dialog then opens as if nothing had been saved, still inside the screen.
        QVERIFY(screenArea().contains(dialog.geometry()));
    }

    void withoutAStoreNothingIsKept()
    {
        windowgeometry::setStoreFile(QString());
        // With no store, save has nowhere to put the placement, and saved finds nothing.
        windowgeometry::save(QStringLiteral("dialog/probeDialog"), Placement{QRect(1, 2, 300, 200), {}, false});
        QVERIFY(!windowgeometry::saved(QStringLiteral("dialog/probeDialog")));
    }

    void dialogOpensWhereItWasClosed()
    {
        const QRect area = screenArea();
        // The rect is half the screen's size and offset from its corner, so it fits and needs no
        // correction when restored.
        const QRect left(area.topLeft() + QPoint(30, 40), QSize(area.width() / 2, area.height() / 2));
        {
            ProbeDialog dialog;
            dialog.show();
            // The geometry is set after show, so it replaces wherever the dialog first opened.
            dialog.setGeometry(left);
            // Hiding stores the placement. The scope then destroys this dialog, so the second one
            // starts fresh.
            dialog.hide();
        }
        ProbeDialog again;
        again.show();
        // Same object name, same entry: the new dialog opens exactly on the stored rect.
        QCOMPARE(again.geometry(), left);
    }

    // Saved on a big office screen, opened on a laptop: inside the screen, no bigger than it.
    void dialogSavedOnABiggerScreenOpensInsideThisOne()
    {
        const QRect area = screenArea();
        // The rect is saved past the bottom-right corner and at twice the area's width, so the
        // restore has to both move it and narrow it.
        windowgeometry::save(
            QStringLiteral("dialog/probeDialog"),
            Placement{QRect(area.right() + 200, area.bottom() + 100, area.width() * 2, 300), {}, false});
        ProbeDialog dialog;
        dialog.show();
        QVERIFY2(area.contains(dialog.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(dialog.x())
                                                                  .arg(dialog.y())
                                                                  .arg(dialog.width())
                                                                  .arg(dialog.height())));
        // The height of 300 fits the area, so only the width and the position change.
        QCOMPARE(dialog.height(), 300);
    }

    // Nothing saved yet: a dialog bigger than the screen is brought inside it all the same, its frame (unknown
    // before it is first shown: its parent's stands in) included.
    void unsavedDialogIsKeptOnTheScreen()
    {
        const QRect area = screenArea();
        QWidget parent;
        parent.setGeometry(area.x() + 100, area.y() + 100, 200, 100);
        parent.show();
        // Waiting until the parent is exposed gives it a real frame, which stands in for the
        // dialog's frame before the dialog's own is known.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QDialog dialog(&parent);
        // The dialog starts at the area's horizontal middle at one and a half times the screen's
        // size, so it overflows to the right and at the bottom.
        dialog.setGeometry(QRect(area.topLeft() + QPoint(area.width() / 2, 0), area.size() * 3 / 2));
        dialog.show();
        // The frame geometry is compared, not the client geometry, so the title bar must be inside
        // the area too.
        const QRect frame = dialog.frameGeometry();
        QVERIFY2(
            area.contains(frame),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    }

    // Nothing saved and not placed by the program: Qt centres it over its parent, as it always did.
    void firstTimeDialogIsCentredOverItsParent()
    {
        const QRect area = screenArea();
        QWidget parent;
        parent.setGeometry(area.x() + 300, area.y() + 200, 400, 300);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        ProbeDialog dialog;
        // Passing its own window flags keeps the dialog a top-level window. Calling setParent with
        // only a parent would make it a child widget.
        dialog.setParent(&parent, dialog.windowFlags());
        dialog.resize(200, 100);
        dialog.show();
        // The centres may differ by a few pixels; four in Manhattan length is the allowance.
        const QPoint offset = dialog.geometry().center() - parent.geometry().center();
        QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void fixedSizeDialogKeepsItsSize()
    {
        // A fixed-size dialog ignores the saved 700x500 and takes only the position 20,30.
        windowgeometry::save(QStringLiteral("dialog/probeDialog"), Placement{QRect(20, 30, 700, 500), {}, false});
        ProbeDialog dialog;
        dialog.setFixedSize(240, 120);
        dialog.show();
        QCOMPARE(dialog.geometry(), QRect(20, 30, 240, 120));
    }

    // A message box sizes itself to its text: neither kept nor moved.
    void messageBoxesAreLeftAlone()
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("标题"), QStringLiteral("内容"));
        box.show();
        box.hide();
        // Since init removed the file, any key found here could only have come from this message
        // box.
        QVERIFY(QSettings(m_store, QSettings::IniFormat).allKeys().isEmpty());
    }

private:
    // The directory lives as long as the test object, so every test's store sits in it and is
    // removed with it.
    QTemporaryDir m_dir;
    QString m_store;
};

LANTING_TEST(TestWindowGeometry)
#include "tst_windowgeometry.moc"
