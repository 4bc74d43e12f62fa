#pragma once

#include "platform/cardreader.h"

#include <QByteArray>
#include <QList>
#include <QSet>

// The fields of a card text as the reader library writes it; cardText() lays them out in their fixed runs,
// padded with spaces, UTF-16LE.
struct CardTextFields
{
    QString name = QStringLiteral("测试甲");
    QString sexCode = QStringLiteral("1");
    QString nationCode = QStringLiteral("01");
    QString birthDate = QStringLiteral("19900101");
    QString address = QStringLiteral("示例省示例市测试路1号");
    QString idNumber = QStringLiteral("99000020000229001X");
    QString authority = QStringLiteral("示例市公安局");
    QString validFrom = QStringLiteral("20200101");
    QString validTo = QStringLiteral("20400101");
};
QByteArray cardText(const CardTextFields &fields = {});
// Little-endian code units, without a byte-order mark and without a closing NUL.
QByteArray utf16le(const QString &text);

// A reader that plays a script and records every call. Installed as CardReader::current() for its lifetime.
class ScriptedCardReader : public CardReader
{
public:
    ScriptedCardReader();
    ~ScriptedCardReader() override;
    ScriptedCardReader(const ScriptedCardReader &) = delete;
    ScriptedCardReader &operator=(const ScriptedCardReader &) = delete;

    int32_t openPort(int32_t port) override;
    void closePort(int32_t port) override;
    int32_t startFindIdCard(int32_t port, ManagementNumber &number) override;
    int32_t selectIdCard(int32_t port, ManagementNumber &number) override;
    int32_t readBaseMessageToFile(int32_t port, const QString &textFile, uint32_t &textLength, const QString &photoFile,
                                  uint32_t &photoLength) override;
    int32_t getBmp(const QString &photoFile, int32_t interfaceKind) override;
    QString problem() const override { return problemText; }

    // The script.
    QSet<int32_t> answeringPorts;
    int32_t findResult = CardFound;
    int32_t selectResult = Success;
    int32_t readResult = Success;
    // Whether a successful read writes its two files (cardBytes and "wlt").
    bool readWritesFiles = true;
    QByteArray cardBytes = cardText();
    int32_t decodeResult = PhotoDecoded;
    // Written as zp.bmp beside the photo file by a successful decode; nothing is written when null.
    QByteArray bitmap = QByteArrayLiteral("BM scripted");
    QString problemText;

    // What the program did.
    QList<int32_t> openedPorts;
    QList<int32_t> closedPorts;
    QList<int32_t> findPorts;
    int selects = 0;
    struct Read
    {
        int32_t port;
        QString textFile;
        QString photoFile;
        uint32_t textLength;
        uint32_t photoLength;
    };
    QList<Read> reads;
    struct Decode
    {
        QString photoFile;
        int32_t interfaceKind;
    };
    QList<Decode> decodes;
};
