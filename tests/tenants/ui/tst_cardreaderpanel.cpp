/*
 * Drives CardReaderPanel inside a throwaway dialog with a scripted or simulated card reader and a
 * scripted prompt. The tests check the connection status line, the ask-then-wait read sequence,
 * and where and under what name the card photo is saved. They also check that a failed read leaves
 * the previous card and photo untouched. PanelFixture owns the program folder, clock, reader and
 * dialog, and records every cardRead and cardCleared signal. Its read helper answers the question,
 * clicks the read button and ends the wait at once; tests using another reader pass it to open and
 * keep it alive longer than the fixture.
 */
#include "common/scriptedcardreader.h"
#include "common/scriptedprompt.h"
#include "common/testclock.h"
#include "common/testhome.h"
#include "common/testregistry.h"
#include "platform/simulatedcardreader.h"
#include "tenants/ui/cardreaderpanel.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

namespace {
// The question asked before each read. prompt.texts() is compared against repeats of it to tell
// how many reads were started.
const QString Question = QStringLiteral("请您确定已把二代身份证放在阅读机上");
// The last prompt shown when a read fails.
const QString ReaderFailure = QStringLiteral("请您确认是否接好二代证阅读器!");
// Larger than the photo box, so that a photo saved at the box's size would show.
const QSize PhotoSize(204, 252);

// Encodes a solid-colour PhotoSize image as BMP bytes, the form in which the scripted reader hands
// over the card photo.
QByteArray bitmap(QColor colour)
{
    QImage image(PhotoSize, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data();
}

// True only if the file opened and every byte was written.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty bytes.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder, the prompt, the clock at 2024-03-15 09:30:05, a scripted reader and a dialog holding the
// panel. Every card the panel hands over is kept in cards.
struct PanelFixture
{
    // The program folder, under which the panel creates fkpic/.
    TestHome home{false};
    ScriptedPrompt prompt;
    TestClock clock{QDateTime(QDate(2024, 3, 15), QTime(9, 30, 5))};
    ScriptedCardReader reader;
    std::unique_ptr<QDialog> dialog;
    CardReaderPanel *panel = nullptr;
    // Each card from cardRead is appended, so the vector's size tells how many reads produced a
    // card.
    std::vector<IdCard> cards;
    int cleared = 0;

    // The panel works with the scripted reader unless given another (which must outlive the fixture).
    void open(CardReader *other = nullptr)
    {
        if (other)
            CardReader::install(other);
        // The panel is a child of the dialog, so resetting dialog destroys the panel too;
        // closesThePortOnce relies on this.
        dialog = std::make_unique<QDialog>();
        panel = new CardReaderPanel(dialog.get());
        QObject::connect(panel, &CardReaderPanel::cardRead, [this](const IdCard &card) { cards.push_back(card); });
        QObject::connect(panel, &CardReaderPanel::cardCleared, [this] { ++cleared; });
        dialog->show();
    }
    QString file(const QString &name) const { return QDir(home.path()).filePath(name); }
    QStringList photos() const { return QDir(file("fkpic")).entryList(QDir::Files, QDir::Name); }
    QPushButton *readButton() const { return panel->findChild<QPushButton *>("readCard"); }
    QLabel *status() const { return panel->findChild<QLabel *>("connectionStatus"); }
    QLabel *photoBox() const { return panel->findChild<QLabel *>("photo"); }
    // The pixmap's cache key identifies the exact image on show, so an unchanged key means the
    // photo box was not given a new image.
    qint64 photoShown() const { return photoBox()->pixmap().cacheKey(); }

    // A reader on USB with the default card and a photo, read once.
    bool openAndReadFirstCard()
    {
        reader.answeringPorts = {1001};
        reader.bitmap = bitmap(Qt::green);
        open();
        read();
        // True when exactly one card arrived and a photo path was set.
        return cards.size() == 1 && !panel->photoPath().isEmpty();
    }

    // "读卡" answered yes, then the end of the wait.
    void read()
    {
        prompt.answer({true});
        QTest::mouseClick(readButton(), Qt::LeftButton);
        // Ends the panel's wait at once, so the read finishes before read() returns.
        panel->finishWaitNow();
    }
};
} // namespace

// The reader's part of the new-tenant dialog: the connection line, a read through the simulated reader from
// the button to the photo under fkpic/, and reads that fail or find no card leaving the screen as it was.
class TestCardReaderPanel : public QObject
{
    Q_OBJECT

private slots:
    void statusLineShowsTheConnection_data()
    {
        // With ports 1003 and 4 both answering the line reports USB; with only 4 it reports
        // serial; with none it shows the error in red.
        QTest::addColumn<QList<int32_t>>("answering");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        const QColor green(0, 128, 0);
        QTest::newRow("USB") << QList<int32_t>{1003, 4} << "连接类型：USB口连接" << green;
        QTest::newRow("serial") << QList<int32_t>{4} << "连接类型：串口连接" << green;
        QTest::newRow("none") << QList<int32_t>{} << "连接类型：端口错误导致未连接" << QColor(Qt::red);
    }
    void statusLineShowsTheConnection()
    {
        QFETCH(QList<int32_t>, answering);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        PanelFixture f;
        ScriptedCardReader &reader = f.reader;
        reader.answeringPorts = QSet<int32_t>(answering.begin(), answering.end());
        f.open();
        QCOMPARE(f.status()->text(), text);
        QCOMPARE(f.status()->palette().color(QPalette::WindowText), colour);
    }

    // With no port answering, the read stops after the question: the reader records no port search
    // and no card arrives.
    void withoutReaderReadDoesNothingAfterTheQuestion()
    {
        PanelFixture f;
        ScriptedCardReader &reader = f.reader;
        f.open();
        f.read();
        QCOMPARE(f.prompt.texts(), QStringList{Question});
        QVERIFY(reader.findPorts.isEmpty());
        QVERIFY(f.cards.empty());
        QVERIFY(!f.panel->isReading());
    }

    void readsTheSimulatedCardIntoFkpic()
    {
        QTemporaryDir cardFolder;
        SimulatedCardReader simulated(cardFolder.path());
        PanelFixture f;
        // The simulated reader takes its card text and photo from files in its folder, so both are
        // written before the panel opens.
        const QString cardFile = QDir(cardFolder.path()).filePath(SimulatedCardReader::cardFileName());
        QVERIFY(write(cardFile, cardText()));
        QVERIFY(write(QDir(cardFolder.path()).filePath(SimulatedCardReader::photoFileName()), bitmap(Qt::red)));
        // fkpic/ must not exist yet, so the read is seen to create it.
        QVERIFY(!QFileInfo::exists(f.file("fkpic")));
        f.open(&simulated);
        QCOMPARE(f.status()->text(), QStringLiteral("连接类型：USB口连接"));

        f.prompt.answer({true});
        QTest::mouseClick(f.readButton(), Qt::LeftButton);
        QCOMPARE(f.prompt.shown().size(), 1);
        QCOMPARE(f.prompt.shown().first().title, QStringLiteral("询问"));
        QCOMPARE(f.prompt.shown().first().text, Question);
        // During the wait the window lives on but neither closes nor reads twice.
        QVERIFY(f.panel->isReading());
        QVERIFY(!f.readButton()->isEnabled());
        QVERIFY(!f.dialog->close());
        // Escape must not close the dialog either while the read is pending.
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
        QVERIFY(f.dialog->isVisible());
        QVERIFY(f.cards.empty());

        f.panel->finishWaitNow();
        QVERIFY(!f.panel->isReading());
        QVERIFY(f.readButton()->isEnabled());
        // Still only one question: a successful read shows no further message.
        QCOMPARE(f.prompt.texts(), QStringList{Question});
        QCOMPARE(f.cards.size(), size_t(1));
        const IdCard &card = f.cards.front();
        QCOMPARE(card.name(), QStringLiteral("测试甲"));
        QCOMPARE(card.sex(), QStringLiteral("男"));
        QCOMPARE(card.nation(), QStringLiteral("汉族"));
        QCOMPARE(card.address(), QStringLiteral("示例省示例市测试路1号"));
        QCOMPARE(card.idNumber(), QStringLiteral("99000020000229001X"));

        // The photo, full size, under fkpic/ (made for it) and named after the moment of the read.
        QCOMPARE(f.panel->photoPath(), f.file("fkpic/20240315093005.bmp"));
        const QImage saved(f.panel->photoPath(), "BMP");
        QCOMPARE(saved.size(), PhotoSize);
        QCOMPARE(saved.pixelColor(10, 10), QColor(Qt::red));
        QVERIFY(!f.photoBox()->pixmap().isNull());
        // After the read the simulated reader's wz.txt and zp.bmp are gone from the program folder
        // and only zp.wlt remains.
        QVERIFY(!QFileInfo::exists(f.file("wz.txt")));
        QVERIFY(!QFileInfo::exists(f.file("zp.bmp")));
        QVERIFY(QFileInfo::exists(f.file("zp.wlt")));

        // Another press with the card gone keeps the card on screen and the photo it will be saved with.
        const qint64 shown = f.photoShown();
        QVERIFY(QFile::remove(cardFile));
        f.read();
        // The second press asked the question again but produced no new card.
        QCOMPARE(f.prompt.texts(), (QStringList{Question, Question}));
        QCOMPARE(f.cards.size(), size_t(1));
        QCOMPARE(f.panel->photoPath(), f.file("fkpic/20240315093005.bmp"));
        QCOMPARE(f.photoShown(), shown);

        QVERIFY(f.dialog->close());
    }

    // The demonstration folder of the README, made by the tool, read through the simulated reader.
    void sampleCardOfTheToolReads()
    {
        // Needs python3 on the path to run the sample-card tool into a temporary folder.
        QTemporaryDir cardFolder;
        QProcess tool;
        tool.start(QStringLiteral("python3"),
                   {QStringLiteral(LANTING_SOURCE_DIR "/tools/make_sample_card.py"), cardFolder.path()});
        QVERIFY(tool.waitForFinished(30000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        SimulatedCardReader simulated(cardFolder.path());
        PanelFixture f;
        f.open(&simulated);
        f.read();
        QCOMPARE(f.prompt.texts(), QStringList{Question});
        QCOMPARE(f.cards.size(), size_t(1));
        QCOMPARE(f.cards.front().name(), QStringLiteral("演示样例"));
        QCOMPARE(f.cards.front().nation(), QStringLiteral("汉族"));
        // The identity number the tool writes must pass the checksum.
        QVERIFY(tenants::idNumberChecksumOk(f.cards.front().idNumber()));
        // The saved size is 102 by 126, not PhotoSize, so it follows the tool's photo.
        QCOMPARE(QImage(f.panel->photoPath()).size(), QSize(102, 126));
    }

    // A file already named after the current second forces a suffix. The clock does not move, so
    // the first read takes _2 and the next _3. The existing file keeps its bytes.
    void photoNeverOverwritesAnother()
    {
        PanelFixture f;
        ScriptedCardReader &reader = f.reader;
        reader.answeringPorts = {1001};
        reader.bitmap = bitmap(Qt::blue);
        QVERIFY(QDir(f.home.path()).mkpath("fkpic"));
        QVERIFY(write(f.file("fkpic/20240315093005.bmp"), "another tenant"));
        f.open();
        f.read();
        QCOMPARE(f.panel->photoPath(), f.file("fkpic/20240315093005_2.bmp"));
        f.read();
        QCOMPARE(f.panel->photoPath(), f.file("fkpic/20240315093005_3.bmp"));
        QCOMPARE(contents(f.file("fkpic/20240315093005.bmp")), QByteArray("another tenant"));
        QCOMPARE(QImage(f.file("fkpic/20240315093005_2.bmp")).size(), PhotoSize);
        QCOMPARE(f.prompt.texts(), (QStringList{Question, Question}));
    }

    void failedReadLeavesTheCardAsItWas_data()
    {
        QTest::addColumn<QString>("fault");
        for (const char *fault :
             {"nation 00", "short card text", "photo not a picture", "no bitmap written", "fkpic cannot be made"})
            QTest::newRow(fault) << fault;
    }
    // Each fault is applied after a good first read and a one-minute clock step. A photo wrongly
    // saved by the failed read would carry a new timestamp and show up in photos().
    void failedReadLeavesTheCardAsItWas()
    {
        QFETCH(QString, fault);
        PanelFixture f;
        ScriptedCardReader &reader = f.reader;
        QVERIFY(f.openAndReadFirstCard());
        const QString firstPhoto = f.panel->photoPath();
        const qint64 shown = f.photoShown();

        CardTextFields second;
        second.name = QStringLiteral("测试乙");
        reader.cardBytes = cardText(second);
        f.clock.set(f.clock.now().addSecs(60));
        if (fault == "nation 00") {
            second.nationCode = QStringLiteral("00");
            reader.cardBytes = cardText(second);
        } else if (fault == "short card text") {
            reader.cardBytes = reader.cardBytes.left(60);
        } else if (fault == "photo not a picture") {
            reader.bitmap = QByteArrayLiteral("not a bitmap");
        } else if (fault == "no bitmap written") {
            reader.bitmap = QByteArray();
        } else if (fault == "fkpic cannot be made") {
            QVERIFY(QDir(f.file("fkpic")).removeRecursively());
            // A plain file named fkpic makes the folder impossible to create.
            QVERIFY(write(f.file("fkpic"), "a file where the folder belongs"));
        }
        f.read();

        QCOMPARE(f.prompt.lastText(), ReaderFailure);
        QCOMPARE(f.cards.size(), size_t(1));
        QCOMPARE(f.cleared, 0);
        QCOMPARE(f.panel->photoPath(), firstPhoto);
        QCOMPARE(f.photoShown(), shown);
        // For that fault the first photo went with the removed folder, so the listing is not
        // checked.
        if (fault != "fkpic cannot be made")
            QCOMPARE(f.photos(), QStringList{"20240315093005.bmp"});
    }

    // A decode result of -1 clears the card instead of failing. cardCleared fires once, the photo
    // path and box empty, no card is added, and no failure message follows the question.
    void undecodedPhotoEmptiesTheCard()
    {
        PanelFixture f;
        ScriptedCardReader &reader = f.reader;
        QVERIFY(f.openAndReadFirstCard());

        reader.decodeResult = -1;
        f.read();
        QCOMPARE(f.cleared, 1);
        QCOMPARE(f.cards.size(), size_t(1));
        QCOMPARE(f.panel->photoPath(), QString());
        QVERIFY(f.photoBox()->pixmap().isNull());
        QCOMPARE(f.prompt.texts(), (QStringList{Question, Question}));
    }

    // Sex code 9 leaves the new card's sex empty while the first card keeps 男, so each read builds
    // a fresh IdCard.
    void everyReadMakesAFreshCard()
    {
        PanelFixture f;
        ScriptedCardReader &reader = f.reader;
        QVERIFY(f.openAndReadFirstCard());
        CardTextFields unknownSex;
        unknownSex.name = QStringLiteral("测试丙");
        unknownSex.sexCode = QStringLiteral("9");
        reader.cardBytes = cardText(unknownSex);
        f.read();
        QCOMPARE(f.cards.size(), size_t(2));
        QCOMPARE(f.cards[0].sex(), QStringLiteral("男"));
        QCOMPARE(f.cards[1].name(), QStringLiteral("测试丙"));
        QCOMPARE(f.cards[1].sex(), QString());
    }

    // closeReader followed by destroying the dialog must close port 1003 only once.
    void closesThePortOnce()
    {
        PanelFixture f;
        ScriptedCardReader &reader = f.reader;
        reader.answeringPorts = {1003};
        f.open();
        f.panel->closeReader();
        f.dialog.reset();
        QCOMPARE(reader.closedPorts, QList<int32_t>{1003});

        // Destroyed during the wait: the card is never read, the port closed once.
        f.open();
        f.prompt.answer({true});
        QTest::mouseClick(f.readButton(), Qt::LeftButton);
        QVERIFY(f.panel->isReading());
        f.dialog.reset();
        QCOMPARE(reader.closedPorts, (QList<int32_t>{1003, 1003}));
        // The panel was destroyed mid-wait, so no port search was ever made.
        QVERIFY(reader.findPorts.isEmpty());
    }
};

LANTING_TEST(TestCardReaderPanel)
#include "tst_cardreaderpanel.moc"
