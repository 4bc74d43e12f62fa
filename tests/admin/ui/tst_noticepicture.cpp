/*
 * Tests the picture for arrears notices in the print settings. The picture is stored as Base64
 * text in column ckdtp of zf_dyszb on the server, and stored() turns it back into an image. A
 * chosen picture stays in the window until saveSettings writes it, at a width of NoticePictureSide
 * with the height scaled to keep the 2:1 shape. A file that cannot be read as a picture is refused
 * with a message and leaves the stored value as it was.
 */
#include "admin/ui/adminfixture.h"
#include "admin/ui/printsettingswindow.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "platform/ui/filechooser.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

namespace {

QImage stored(const QSqlDatabase &db)
{
    // Base64 text is decoded, then the image format is detected from the bytes; an empty column
    // gives a null image.
    return QImage::fromData(QByteArray::fromBase64(scalar(db, "select ckdtp from zf_dyszb").toString().toLatin1()));
}

} // namespace

// The picture of the arrears notices in the print settings: kept on the server for every workstation, no larger
// than the print needs, refused when the file is no picture, and removed again.
class TestNoticePicture : public QObject
{
    Q_OBJECT

private slots:
    void chosenSavedAndCleared_data() { testdb::addEngineRows(); }

    void chosenSavedAndCleared()
    {
        LANTING_FETCH_ENGINE(engine);
        AdminFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("付款码.png"));
        // An 800 × 400 image, whose 2:1 shape the stored size below must keep.
        QImage photo(800, 400, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QVERIFY(photo.save(file));
        {
            PrintSettingsWindow window;
            // Sets the name the next file dialog returns, so choosePicture() reads this file.
            FileChooser::setNextFileName(file);
            QVERIFY(window.choosePicture());
            QVERIFY(stored(f.db()).isNull()); // kept only once saved
            QVERIFY(window.saveSettings());
        }
        const QImage kept = stored(f.db());
        QCOMPARE(kept.size(),
                 QSize(PrintSettingsWindow::NoticePictureSide, PrintSettingsWindow::NoticePictureSide / 2));
        QCOMPARE(kept.pixelColor(10, 10), QColor(Qt::blue));
        {
            PrintSettingsWindow window;
            // A newly built window loads the saved picture back from the server.
            QVERIFY(!child<QLabel>(window, "noticePicture")->pixmap().isNull());
            // The company name is changed in the same save, so the test shows that clearing the
            // picture still saves the other fields.
            window.companyBox()->setText(QStringLiteral("澜庭公寓"));
            window.clearPicture();
            QVERIFY(window.saveSettings());
        }
        QCOMPARE(scalar(f.db(), "select ckdtp from zf_dyszb").toString(), QString());
        QCOMPARE(scalar(f.db(), "select gsmc from zf_dyszb").toString(), QStringLiteral("澜庭公寓"));
    }

    void fileThatIsNoPicture()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.png"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        // A known value is put in first, so the test can see that a refused file leaves it
        // untouched even after a save.
        QVERIFY(f.exec("update zf_dyszb set ckdtp='kept'"));
        PrintSettingsWindow window;
        FileChooser::setNextFileName(file);
        QVERIFY(!window.choosePicture());
        QCOMPARE(f.prompt.texts(),
                 QStringList{QStringLiteral("无法读取图片文件%1，请选择PNG、JPG、BMP或GIF图片！").arg(file)});
        // Saving after the refusal still succeeds and writes back no picture.
        QVERIFY(window.saveSettings());
        QCOMPARE(scalar(f.db(), "select ckdtp from zf_dyszb").toString(), QStringLiteral("kept"));
    }
};

LANTING_TEST(TestNoticePicture)
#include "tst_noticepicture.moc"
