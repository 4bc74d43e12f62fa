/*
 * Opens FileChooser's save and open dialogs over a temporary folder holding one 2048-byte file
 * with a known modification time, and reads how the dialog's file model shows that file. The
 * chooser call blocks until its dialog closes. A repeating zero-interval timer therefore watches
 * for the modal QFileDialog, reads its native-dialog option and the file's date and size columns,
 * and rejects it.
 */
#include "common/testregistry.h"
#include "platform/ui/filechooser.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The file chooser is Qt's own dialog on every desk and writes dates in the program's locale, not the desk's.
class TestFileChooser : public QObject
{
    Q_OBJECT

private slots:
    // Chinese becomes the default locale for each test and cleanup restores C, so other tests keep
    // their own formatting.
    void init() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void datesInTheProgramsLocale_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("save") << true;
        QTest::newRow("open") << false;
    }
    void datesInTheProgramsLocale()
    {
        QFETCH(bool, save);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("房间.xls"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(2048, 'x'));
        }
        const QDateTime stamp(QDate(2023, 12, 13), QTime(9, 30));
        {
            QFile touched(file);
            QVERIFY(touched.open(QIODevice::ReadOnly));
            QVERIFY(touched.setFileTime(stamp, QFileDevice::FileModificationTime));
        }

        bool native = true;
        QString date, size;
        QTimer timer;
        timer.setInterval(0);
        // Keeps firing until the dialog is active and visible, then stops itself so the dialog is
        // read and rejected only once.
        connect(&timer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer.stop();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            if (auto *proxy = qobject_cast<QAbstractProxyModel *>(dialog->proxyModel())) {
                auto *files = qobject_cast<QFileSystemModel *>(proxy->sourceModel());
                const QModelIndex index = files->index(file);
                // Columns 3 and 1 of QFileSystemModel hold the modification date and the size;
                // mapping through the dialog's proxy gives the text as displayed.
                date = proxy->mapFromSource(index.siblingAtColumn(3)).data().toString();
                size = proxy->mapFromSource(index.siblingAtColumn(1)).data().toString();
            }
            dialog->reject();
        });
        timer.start();
        if (save)
            FileChooser::saveFileName(nullptr, QStringLiteral("导出"), QStringLiteral("Excel文件(*.xls)"));
        else
            FileChooser::openFileName(nullptr, QStringLiteral("导入"), QStringLiteral("Excel文件(*.xls)"));

        // If no dialog was ever seen, native keeps its true and this check fails.
        QVERIFY(!native);
        QCOMPARE(date, QLocale(QLocale::Chinese, QLocale::China).toString(stamp, QLocale::ShortFormat));
        QVERIFY2(!date.contains(QStringLiteral("Dec")), qPrintable(date));
        QCOMPARE(size, QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(2048));
    }
};

LANTING_TEST(TestFileChooser)
#include "tst_filechooser.moc"
