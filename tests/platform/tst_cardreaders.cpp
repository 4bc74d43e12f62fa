/*
 * Exercises each card reader through the common CardReader calls: open a port, find a card, select
 * it, read its text and photo into files, decode the photo to zp.bmp beside it, then close. The
 * simulated reader gets its card from files written into a temporary folder. The vendor reader
 * loads the two fake libraries named by FAKE_SDTAPI and FAKE_WLTRS, and the test compares their
 * fixed answers. Loading problems are read from problem(). createCardReader() is steered by
 * environment variables set through ScopedVariable, which restores each variable when its scope
 * ends.
 */
#include "common/testregistry.h"
#include "platform/simulatedcardreader.h"
#include "platform/vendorcardreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Sets an environment variable, or removes it when value is null, for its lifetime.
class ScopedVariable
{
public:
    // Keeps the pointer, not a copy, so name must outlive the object; the tests pass literals.
    // qgetenv gives a null array for an unset variable, which the destructor turns back into an
    // unset variable.
    ScopedVariable(const char *name, const QString &value) : m_name(name), m_previous(qgetenv(name))
    {
        set(value.isNull() ? QByteArray() : value.toUtf8());
    }
    ~ScopedVariable() { set(m_previous); }

private:
    // A null array removes the variable rather than setting it to an empty value.
    void set(const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }
    const char *m_name;
    QByteArray m_previous;
};

// An empty array when the file cannot be opened, so a missing file never equals non-empty expected
// bytes.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the open succeeds and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// The three readers of the platform: none, the simulated one fed from a folder, the vendor's libraries
// loaded at run time; and the choice among them.
class TestCardReaders : public QObject
{
    Q_OBJECT

private slots:
    void simulatedReaderAnswersOnOneUsbPortWhileItsFolderExists()
    {
        QTemporaryDir folder;
        SimulatedCardReader reader(folder.path());
        // Only SimulatedCardReader::Port opens; each refusal returns 1.
        QCOMPARE(reader.openPort(1002), 1);
        QCOMPARE(reader.openPort(1), 1);
        QCOMPARE(reader.openPort(SimulatedCardReader::Port), CardReader::Success);

        SimulatedCardReader gone(folder.filePath(QStringLiteral("missing")));
        // A reader whose folder does not exist refuses even its own port.
        QCOMPARE(gone.openPort(SimulatedCardReader::Port), 1);
    }

    void simulatedReaderReadsTheCardOfItsFolder()
    {
        QTemporaryDir folder;
        QTemporaryDir program;
        SimulatedCardReader reader(folder.path());
        // The embedded zero bytes check that the text is copied byte for byte and not as a C
        // string.
        const QByteArray text = QByteArrayLiteral("t\0e\0x\0t\0");
        const QByteArray photo = QByteArrayLiteral("BM photo bytes");
        const QString textFile = program.filePath(QStringLiteral("wz.txt"));
        const QString photoFile = program.filePath(QStringLiteral("zp.wlt"));
        CardReader::ManagementNumber number{};
        uint32_t textLength = 0;
        uint32_t photoLength = 0;
        QCOMPARE(reader.openPort(SimulatedCardReader::Port), CardReader::Success);

        // No card on the reader yet.
        QCOMPARE(reader.startFindIdCard(SimulatedCardReader::Port, number), 128);
        QVERIFY(reader.selectIdCard(SimulatedCardReader::Port, number) != CardReader::Success);
        QVERIFY(reader.readBaseMessageToFile(SimulatedCardReader::Port, textFile, textLength, photoFile, photoLength) !=
                CardReader::Success);
        // The failed read left no text file behind.
        QVERIFY(!QFile::exists(textFile));

        // Writing the card and photo files into the folder is what puts a card on the reader.
        QVERIFY(write(QDir(folder.path()).filePath(SimulatedCardReader::cardFileName()), text));
        QVERIFY(write(QDir(folder.path()).filePath(SimulatedCardReader::photoFileName()), photo));
        QCOMPARE(reader.startFindIdCard(SimulatedCardReader::Port, number), CardReader::CardFound);
        QCOMPARE(reader.selectIdCard(SimulatedCardReader::Port, number), CardReader::Success);
        QCOMPARE(reader.readBaseMessageToFile(SimulatedCardReader::Port, textFile, textLength, photoFile, photoLength),
                 CardReader::Success);
        QCOMPARE(contents(textFile), text);
        QCOMPARE(textLength, uint32_t(text.size()));
        // The reported photo length is that of the file written, which differs from the source
        // photo.
        QCOMPARE(photoLength, uint32_t(QFileInfo(photoFile).size()));
        QVERIFY(contents(photoFile) != photo); // packed in a format of the reader's own

        // The decoder wants the interface kind of the reader's connection (USB).
        QVERIFY(reader.getBmp(photoFile, CardReader::SerialInterface) != CardReader::PhotoDecoded);
        // The refused decode leaves no bitmap behind.
        QVERIFY(!QFile::exists(program.filePath(QStringLiteral("zp.bmp"))));
        QCOMPARE(reader.getBmp(photoFile, CardReader::UsbInterface), CardReader::PhotoDecoded);
        // Decoding restores the source photo's bytes as zp.bmp in the photo file's own folder.
        QCOMPARE(contents(program.filePath(QStringLiteral("zp.bmp"))), photo);

        // A photo file that is not the reader's own does not decode.
        QVERIFY(write(photoFile, photo));
        QVERIFY(reader.getBmp(photoFile, CardReader::UsbInterface) != CardReader::PhotoDecoded);

        // A closed port finds nothing.
        reader.closePort(SimulatedCardReader::Port);
        // The card files are still in the folder, so only the closed port explains the failure.
        QVERIFY(reader.startFindIdCard(SimulatedCardReader::Port, number) != CardReader::CardFound);
    }

    void vendorLibrariesAreCalledAsTheVendorDefinesThem()
    {
        QTemporaryDir base;
        // A program folder whose name is not ASCII: the paths reach the library in the system's encoding.
        const QString folder = QDir(base.path()).filePath(QStringLiteral("澜庭"));
        QVERIFY(QDir().mkpath(folder));
        // The fakes refuse a call made on another port, with a flag other than 1, or with incoming
        // lengths that are not zero, so each success below shows which arguments the reader
        // passes.
        VendorCardReader reader({QStringLiteral(FAKE_SDTAPI), QStringLiteral(FAKE_WLTRS)});
        QVERIFY(reader.isLoaded());
        QCOMPARE(reader.problem(), QString());
        QCOMPARE(reader.openPort(1001), 1);
        QCOMPARE(reader.openPort(1002), CardReader::Success);

        CardReader::ManagementNumber number{};
        QCOMPARE(reader.startFindIdCard(1002, number), CardReader::CardFound);
        // The fake fills all four bytes with 0x5a and its select checks the fourth, so the number
        // must come back unchanged.
        QCOMPARE(number, (CardReader::ManagementNumber{0x5a, 0x5a, 0x5a, 0x5a}));
        QCOMPARE(reader.selectIdCard(1002, number), CardReader::Success);
        uint32_t textLength = 0;
        uint32_t photoLength = 0;
        const QString photoFile = QDir(folder).filePath(QStringLiteral("zp.wlt"));
        QCOMPARE(reader.readBaseMessageToFile(1002, QDir(folder).filePath(QStringLiteral("wz.txt")), textLength,
                                              photoFile, photoLength),
                 CardReader::Success);
        QCOMPARE(textLength, 256u);
        QCOMPARE(photoLength, 1024u);
        QCOMPARE(contents(QDir(folder).filePath(QStringLiteral("wz.txt"))), QByteArrayLiteral("fake text"));
        QCOMPARE(contents(photoFile), QByteArrayLiteral("fake photo"));
        QCOMPARE(reader.getBmp(photoFile, CardReader::UsbInterface), CardReader::PhotoDecoded);
        // The fake decoder writes the interface kind it received, so UsbInterface reached it as 2.
        QCOMPARE(contents(QDir(folder).filePath(QStringLiteral("zp.bmp"))), QByteArrayLiteral("kind 2"));
        reader.closePort(1002);
    }

    void missingFunctionsAreNamedAndNoPortAnswers()
    {
        // Each library stands in for the other, so neither has the functions asked of it.
        VendorCardReader swapped({QStringLiteral(FAKE_WLTRS), QStringLiteral(FAKE_SDTAPI)});
        // Loading succeeds although functions are missing; problem() names those that were not
        // found.
        QVERIFY(swapped.isLoaded());
        QVERIFY2(swapped.problem().contains(QStringLiteral("缺少函数 SDT_OpenPort、SDT_ClosePort")),
                 qPrintable(swapped.problem()));
        // With SDT_OpenPort missing, every port is refused, and the later calls report failure
        // instead of success.
        for (int32_t port : {1001, 1002, 1})
            QVERIFY(swapped.openPort(port) != CardReader::Success);
        swapped.closePort(1002);
        CardReader::ManagementNumber number{};
        uint32_t length = 0;
        QVERIFY(swapped.startFindIdCard(1002, number) != CardReader::CardFound);
        QVERIFY(swapped.readBaseMessageToFile(1002, QStringLiteral("/nonexistent/wz.txt"), length,
                                              QStringLiteral("/nonexistent/zp.wlt"), length) != CardReader::Success);

        VendorCardReader noDecoder({QStringLiteral(FAKE_SDTAPI), QStringLiteral(FAKE_SDTAPI)});
        QVERIFY2(noDecoder.problem().contains(QStringLiteral("缺少函数 GetBmp")), qPrintable(noDecoder.problem()));
        // Only the decoder is missing, so the reader's own functions still work while getBmp
        // fails.
        QCOMPARE(noDecoder.openPort(1002), CardReader::Success);
        QVERIFY(noDecoder.getBmp(QStringLiteral("/nonexistent/zp.wlt"), 2) != CardReader::PhotoDecoded);

        VendorCardReader decoderNotFound({QStringLiteral(FAKE_SDTAPI), QStringLiteral("/nonexistent/libZWltRS.so")});
        // A decoder file that cannot be found gives its own problem text, distinct from a missing
        // function.
        QVERIFY2(decoderNotFound.problem().contains(QStringLiteral("找不到身份证相片解码库")),
                 qPrintable(decoderNotFound.problem()));
    }

    void theEnvironmentChoosesTheReader()
    {
        QTemporaryDir folder;
        {
            // With LANTING_CARD_SIM set, the simulated reader wins even though a vendor library is
            // named too, and it reads from that variable's folder.
            const ScopedVariable sim("LANTING_CARD_SIM", folder.path());
            const ScopedVariable library("LANTING_CARD_LIBRARY", QStringLiteral(FAKE_SDTAPI));
            const std::unique_ptr<CardReader> reader = createCardReader();
            auto *simulated = dynamic_cast<SimulatedCardReader *>(reader.get());
            QVERIFY(simulated);
            QCOMPARE(simulated->folder(), folder.path());
        }
        {
            // A null value unsets the variable, so a LANTING_CARD_SIM inherited from the test's
            // environment cannot interfere.
            const ScopedVariable sim("LANTING_CARD_SIM", QString());
            const ScopedVariable library("LANTING_CARD_LIBRARY", QStringLiteral(FAKE_SDTAPI));
            const ScopedVariable decoder("LANTING_PHOTO_LIBRARY", QStringLiteral(FAKE_WLTRS));
            const std::unique_ptr<CardReader> reader = createCardReader();
            QVERIFY(dynamic_cast<VendorCardReader *>(reader.get()));
            QCOMPARE(reader->openPort(1002), CardReader::Success);
        }
        {
            const ScopedVariable sim("LANTING_CARD_SIM", QString());
            const ScopedVariable library("LANTING_CARD_LIBRARY", QStringLiteral("/nonexistent/libZsdtapi.so"));
            const std::unique_ptr<CardReader> reader = createCardReader();
            // When the named library cannot be found, the choice falls back to NoCardReader, which
            // reports no problem.
            QVERIFY(dynamic_cast<NoCardReader *>(reader.get()));
            QCOMPARE(reader->problem(), QString());
        }
    }
};

LANTING_TEST(TestCardReaders)
#include "tst_cardreaders.moc"
