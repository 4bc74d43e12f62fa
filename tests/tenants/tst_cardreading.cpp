/*
 * Tests the ID card reading flow against a scripted reader and a scripted prompt, without touching
 * real hardware. findReaderPort is checked for the order in which it opens ports. A CardReading
 * asks the user first and only starts its wait if the answer is yes. After the wait, the reader's
 * find, select, read and decode results decide the outcome emitted through finished. The fixture's
 * read helper drives one whole read and also checks that nothing reaches the card before the wait
 * is ended.
 */
#include "common/scriptedcardreader.h"
#include "common/scriptedprompt.h"
#include "common/testhome.h"
#include "common/testregistry.h"
#include "tenants/cardreading.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using tenants::CardReading;
using tenants::CardReadResult;
using Outcome = tenants::CardReadResult::Outcome;

Q_DECLARE_METATYPE(tenants::CardReadResult::Outcome)

namespace {
const QString Question = QStringLiteral("请您确定已把二代身份证放在阅读机上");

// Bundles a scratch home directory, a prompt that plays back queued answers, and a reader whose
// results each test sets before building a CardReading.
struct ReadingFixture
{
    TestHome home{false};
    ScriptedPrompt prompt;
    ScriptedCardReader reader;

    // Builds the full path of a file inside the scratch home, where the reading is expected to
    // place its text, photo and bitmap files.
    QString file(const QString &name) const { return QDir(home.path()).filePath(name); }

    // Starts a read answered yes, checks that nothing reaches the card before the wait is over, ends the wait.
    std::optional<CardReadResult> read(CardReading &reading)
    {
        // Stays empty unless finished fires during this call, so a caller that checks it can tell
        // "no result" from a failed outcome.
        std::optional<CardReadResult> result;
        // The connection is kept so it can be dropped before returning; otherwise a later emission
        // would write into this already destroyed local.
        const QMetaObject::Connection taken =
            QObject::connect(&reading, &CardReading::finished, [&](const CardReadResult &r) { result = r; });
        // Queues a yes for the question that start() shows.
        prompt.answer({true});
        // The wait is ended only if start succeeded, the reading reports it is waiting, and no
        // find has reached the reader yet. In any other case the wait keeps running and the result
        // stays empty.
        if (reading.start() && reading.isReading() && reader.findPorts.isEmpty())
            reading.finishWaitNow();
        QObject::disconnect(taken);
        return result;
    }
};

// Writes the bytes into a file, replacing what was there, and returns false if the open fails or
// fewer bytes were written than given.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// The search for the reader, the steps of one read and what each result of the reader leads to, the port
// closed once.
class TestCardReading : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists which port numbers answer, the port and type expected to be found, the status
    // text, and how many ports get opened before the search stops.
    void searchesUsbBeforeSerial_data()
    {
        QTest::addColumn<QList<int32_t>>("answering");
        QTest::addColumn<int32_t>("port");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("portsTried");
        const QString usb = QStringLiteral("连接类型：USB口连接");
        const QString serial = QStringLiteral("连接类型：串口连接");
        const QString none = QStringLiteral("连接类型：端口错误导致未连接");
        // USB ports 1001 to 1016 are searched before serial ports 1 to 10. With {4, 1003}
        // answering, 1001, 1002 and 1003 are opened, so three ports are tried and the serial 4 is
        // never reached.
        QTest::newRow("USB 1003 before serial 4") << QList<int32_t>{4, 1003} << 1003 << "U" << usb << 3;
        QTest::newRow("first USB port") << QList<int32_t>{1001, 1002} << 1001 << "U" << usb << 1;
        QTest::newRow("last USB port") << QList<int32_t>{1016} << 1016 << "U" << usb << 16;
        // With no USB port answering, all 16 USB ports are opened and then serial 1 to 4, which
        // makes 20.
        QTest::newRow("serial 4 when no USB") << QList<int32_t>{4, 7} << 4 << "C" << serial << 16 + 4;
        QTest::newRow("last serial port") << QList<int32_t>{10} << 10 << "C" << serial << 26;
        // Numbers outside both ranges are never opened, so the search tries all 26 ports and
        // returns port 0 with an empty type, the same as when nothing answers.
        QTest::newRow("beyond the ranges") << QList<int32_t>{0, 11, 1000, 1017} << 0 << "" << none << 26;
        QTest::newRow("none") << QList<int32_t>{} << 0 << "" << none << 26;
    }
    void searchesUsbBeforeSerial()
    {
        QFETCH(QList<int32_t>, answering);
        QFETCH(int32_t, port);
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(int, portsTried);
        ScriptedCardReader reader;
        // Builds the set of ports the scripted reader answers on.
        reader.answeringPorts = QSet<int32_t>(answering.begin(), answering.end());

        const tenants::ReaderPort found = tenants::findReaderPort(reader);
        QCOMPARE(found.number, port);
        QCOMPARE(found.type, type);
        QCOMPARE(tenants::connectionText(found), status);
        // The expected list is the full search order; the ports actually opened must be exactly
        // its first portsTried entries.
        QList<int32_t> expected;
        for (int32_t p = 1001; p <= 1016; ++p)
            expected << p;
        for (int32_t p = 1; p <= 10; ++p)
            expected << p;
        QCOMPARE(reader.openedPorts, expected.mid(0, portsTried));
    }

    // Declining the question must make start fail and show the question exactly once, with its
    // title and text.
    void noMeansNoRead()
    {
        ReadingFixture f;
        f.reader.answeringPorts = {1001};
        CardReading reading(f.reader, f.home.path());
        f.prompt.answer({false});
        QVERIFY(!reading.start());
        QVERIFY(!reading.isReading());
        QCOMPARE(f.prompt.shown().size(), 1);
        QCOMPARE(f.prompt.shown().first().kind, Prompt::Kind::Question);
        QCOMPARE(f.prompt.shown().first().title, QStringLiteral("询问"));
        QCOMPARE(f.prompt.shown().first().text, Question);
        // Ending a wait that never started must not make the reader search for a card.
        reading.finishWaitNow();
        QVERIFY(f.reader.findPorts.isEmpty());
    }

    // No port answers here, so the CardReading has no port from the moment it is constructed.
    void withoutReaderNothingFollowsTheQuestion()
    {
        ReadingFixture f;
        CardReading reading(f.reader, f.home.path());
        // The port is looked up at construction, before any read is started.
        QVERIFY(!reading.port().found());
        f.prompt.answer({true});
        QVERIFY(!reading.start());
        QVERIFY(!reading.isReading());
        QCOMPARE(f.prompt.texts(), QStringList{Question});
        QVERIFY(f.reader.findPorts.isEmpty());

        // A library known to be broken says why, once asked to read.
        f.reader.problemText = QStringLiteral("身份证阅读器库 Zsdtapi 中缺少函数 SDT_OpenPort");
        // With a problem text set, a second start shows the question again and then the problem
        // text. The question is still asked before the user is told why no read can follow.
        f.prompt.answer({true});
        QVERIFY(!reading.start());
        QCOMPARE(f.prompt.texts(), (QStringList{Question, Question, f.reader.problemText}));
    }

    // Each row sets the raw result of each reader call, plus the card text and bitmap bytes, and
    // expects an outcome and a count of selects and decodes.
    void readFollowsTheReadersResults_data()
    {
        QTest::addColumn<int32_t>("find");
        QTest::addColumn<int32_t>("select");
        QTest::addColumn<int32_t>("read");
        QTest::addColumn<int32_t>("decode");
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QByteArray>("bitmap");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("selects");
        QTest::addColumn<int>("decodes");
        const QByteArray good = cardText();
        CardTextFields nation00;
        nation00.nationCode = QStringLiteral("00");
        const QByteArray bmp = QByteArrayLiteral("BM");
        // The full path: find, one select, read, one decode, and a parsed card with its bitmap.
        QTest::newRow("read") << 159 << 144 << 144 << 1 << good << bmp << Outcome::Read << 1 << 1;
        // A find that reports success itself goes on without the select.
        QTest::newRow("found as 144") << 144 << 0 << 144 << 1 << good << bmp << Outcome::Read << 0 << 1;
        // When find does not report a card, neither select nor decode runs, and the outcome is
        // NotRead.
        QTest::newRow("no card") << 128 << 144 << 144 << 1 << good << bmp << Outcome::NotRead << 0 << 0;
        QTest::newRow("not selected") << 159 << 129 << 144 << 1 << good << bmp << Outcome::NotRead << 1 << 0;
        QTest::newRow("read failed") << 159 << 144 << 65 << 1 << good << bmp << Outcome::NotRead << 1 << 0;
        // A failed decode gets its own outcome, PhotoNotDecoded, which is kept apart from Failed.
        QTest::newRow("photo not decoded")
            << 159 << 144 << 144 << -1 << good << bmp << Outcome::PhotoNotDecoded << 1 << 1;
        // Reader results can all look successful while the outcome is still Failed. This happens
        // when the card text does not parse, as with nation code 00 or text cut to 100 bytes, or
        // when no bitmap appears.
        QTest::newRow("nation 00") << 159 << 144 << 144 << 1 << cardText(nation00) << bmp << Outcome::Failed << 1 << 1;
        QTest::newRow("short card text") << 159 << 144 << 144 << 1 << good.left(100) << bmp << Outcome::Failed << 1
                                         << 1;
        QTest::newRow("decoder wrote no bitmap")
            << 159 << 144 << 144 << 1 << good << QByteArray() << Outcome::Failed << 1 << 1;
    }
    // Runs each row on a reader answering at USB port 1003 and checks which calls were made and
    // with what arguments.
    void readFollowsTheReadersResults()
    {
        QFETCH(int32_t, find);
        QFETCH(int32_t, select);
        QFETCH(int32_t, read);
        QFETCH(int32_t, decode);
        QFETCH(QByteArray, card);
        QFETCH(QByteArray, bitmap);
        QFETCH(Outcome, outcome);
        QFETCH(int, selects);
        QFETCH(int, decodes);
        ReadingFixture f;
        f.reader.answeringPorts = {1003};
        f.reader.findResult = find;
        f.reader.selectResult = select;
        f.reader.readResult = read;
        f.reader.decodeResult = decode;
        f.reader.cardBytes = card;
        f.reader.bitmap = bitmap;
        CardReading reading(f.reader, f.home.path());

        // The fixture answers yes, ends the wait, and returns what finished emitted.
        const std::optional<CardReadResult> result = f.read(reading);
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        QVERIFY(!reading.isReading());
        QCOMPARE(f.prompt.texts(), QStringList{Question}); // messages are the window's business
        QCOMPARE(f.reader.findPorts, QList<int32_t>{1003});
        QCOMPARE(f.reader.selects, selects);
        QCOMPARE(f.reader.decodes.size(), decodes);
        // Read is skipped in the rows that stop at find or select. Where it runs, it gets the
        // found port, files named wz.txt and zp.wlt in the home directory, and zero for both
        // length arguments.
        if (!f.reader.reads.isEmpty()) {
            const ScriptedCardReader::Read &r = f.reader.reads.first();
            QCOMPARE(r.port, 1003);
            QCOMPARE(r.textFile, f.file("wz.txt"));
            QCOMPARE(r.photoFile, f.file("zp.wlt"));
            QCOMPARE(r.textLength, 0u);
            QCOMPARE(r.photoLength, 0u);
        }
        // The photo is decoded from the same zp.wlt, using the USB interface kind because the port
        // came from the USB range.
        if (decodes) {
            QCOMPARE(f.reader.decodes.first().photoFile, f.file("zp.wlt"));
            QCOMPARE(f.reader.decodes.first().interfaceKind, CardReader::UsbInterface);
        }
        // A card record is present only for Outcome::Read; in that case the bitmap path points to
        // zp.bmp in the home directory.
        QCOMPARE(result->card.has_value(), outcome == Outcome::Read);
        if (outcome == Outcome::Read) {
            QCOMPARE(result->card->name(), QStringLiteral("测试甲"));
            QCOMPARE(result->bitmap, f.file("zp.bmp"));
        }
    }

    // A wz.txt and zp.bmp left from before are on disk while the reader reports success but writes
    // neither file. The outcome must be Failed, so the reading must not take the old files as this
    // card's data.
    void filesOfAnEarlierReadNeverPassForTheCard()
    {
        ReadingFixture f;
        f.reader.answeringPorts = {1003};
        QVERIFY(write(f.file("wz.txt"), cardText()));
        QVERIFY(write(f.file("zp.bmp"), QByteArrayLiteral("BM")));
        // The reader says it read and decoded but wrote nothing.
        f.reader.readWritesFiles = false;
        // An empty bitmap means the decoder writes no zp.bmp, leaving only the old one on disk.
        f.reader.bitmap = QByteArray();
        CardReading reading(f.reader, f.home.path());
        const std::optional<CardReadResult> result = f.read(reading);
        QVERIFY(result);
        QCOMPARE(result->outcome, Outcome::Failed);
    }

    // A reader found on serial port 4 reads normally and decodes with the serial interface kind.
    void serialReaderDecodesAsSerial()
    {
        ReadingFixture f;
        f.reader.answeringPorts = {4};
        CardReading reading(f.reader, f.home.path());
        const std::optional<CardReadResult> result = f.read(reading);
        QVERIFY(result);
        QCOMPARE(result->outcome, Outcome::Read);
        QCOMPARE(f.reader.findPorts, QList<int32_t>{4});
        QCOMPARE(f.reader.decodes.first().interfaceKind, CardReader::SerialInterface);
    }

    // The CardReading must close its port only once, whether that happens through explicit
    // closePort calls or through the destructor.
    void closesThePortOnce()
    {
        ScriptedCardReader reader;
        reader.answeringPorts = {1003};
        {
            CardReading reading(reader, QDir::tempPath());
            // Two closePort calls followed by destruction must still give a single close of 1003.
            reading.closePort();
            reading.closePort();
        }
        QCOMPARE(reader.closedPorts, QList<int32_t>{1003});
        {
            // Destruction alone closes the port that was found at construction.
            CardReading reading(reader, QDir::tempPath());
        }
        QCOMPARE(reader.closedPorts, (QList<int32_t>{1003, 1003}));

        // With no answering port nothing is found, so neither closePort nor the destructor closes
        // anything.
        reader.answeringPorts.clear();
        {
            CardReading reading(reader, QDir::tempPath());
            reading.closePort();
        }
        QCOMPARE(reader.closedPorts.size(), 2); // no reader found, no port to close
    }
};

LANTING_TEST(TestCardReading)
#include "tst_cardreading.moc"
