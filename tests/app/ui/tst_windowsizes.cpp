#include "app/operatorcontext.h"
#include "common/testregistry.h"
#include "common/ui/framefixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace {
// The frame maximised on a 1366×768 laptop under a window manager: the screen less the frame's title bar.
const QSize LaptopFrame(1366, 740);
// A list shows at least this many rows of its grid.
constexpr int ListRows = 15;

QString describe(const QSize &size)
{
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

// What is wrong with the window of key as it opened in a frame whose client area is area.
QStringList problemsOf(const QString &key, const QMdiSubWindow *sub, const QSize &area)
{
    QStringList problems;
    const QSize needed = sub->minimumSizeHint();
    if (needed.width() > area.width() || needed.height() > area.height())
        problems << QStringLiteral("%1 needs %2 in a client area of %3").arg(key, describe(needed), describe(area));
    if (!QRect(QPoint(0, 0), area).contains(sub->geometry()))
        problems << QStringLiteral("%1 opens outside the client area").arg(key);
    const QRect shown = sub->rect();
    for (const QAbstractButton *button : sub->widget()->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(sub) || button->text().isEmpty())
            continue;
        const QRect rect(button->mapTo(sub, QPoint(0, 0)), button->size());
        const int textWidth = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        if (!shown.contains(rect) || button->width() < textWidth)
            problems << QStringLiteral("%1: the button %2 is cut off").arg(key, button->text());
    }
    if (sub->isMaximized()) {
        for (const QTableView *grid : sub->widget()->findChildren<QTableView *>()) {
            if (!grid->isVisibleTo(sub))
                continue;
            const int rows = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
            if (rows < ListRows)
                problems << QStringLiteral("%1: the grid %2 shows %3 rows").arg(key, grid->objectName()).arg(rows);
        }
    }
    return problems;
}
} // namespace

// A 1366×768 laptop is enough: every working window fits the frame with none of its buttons cut off, and a list
// opens maximised with at least fifteen rows of its grid in view.
class TestWindowSizes : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetOperator(); }

    void everyWindowFitsALaptopFrame()
    {
        FrameFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        currentOperator().OperatorCode = QStringLiteral("admin");
        MainWindow &frame = f.frame();
        frame.loginTimer().setInterval(24 * 3600 * 1000); // no login over this test
        frame.setGeometry(QRect(QPoint(0, 0), LaptopFrame));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QSize area = frame.clientArea()->viewport()->size();

        QStringList keys = windowcatalogue::windowKeys();
        keys.sort();
        QStringList problems;
        for (const QString &key : std::as_const(keys)) {
            frame.openWindow(key);
            QCoreApplication::processEvents();
            const QList<QMdiSubWindow *> open = f.openWindows();
            if (open.isEmpty())
                problems << QStringLiteral("%1 did not open").arg(key);
            else
                problems << problemsOf(key, open.constFirst(), area);
            frame.closeOtherWindows();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(keys.size() > 10);
    }
};

LANTING_TEST(TestWindowSizes)
#include "tst_windowsizes.moc"
