#pragma once

#include "platform/cardreader.h"
#include "tenants/idcard.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace tenants {

// The port a reader answered on, with its connection type: "U" for USB, "C" for serial, empty for none.
struct ReaderPort
{
    int32_t number = 0;
    QString type;

    bool found() const { return !type.isEmpty(); }
    // GetBmp's interface kind for this connection.
    int32_t interfaceKind() const;
};

// Opens the USB ports 1001 to 1016, then the serial ports 1 to 10, and keeps the first that answers.
ReaderPort findReaderPort(CardReader &reader);
// "连接类型：USB口连接", "连接类型：串口连接" or "连接类型：端口错误导致未连接".
QString connectionText(const ReaderPort &port);

struct CardReadResult
{
    enum class Outcome {
        // No card, a card that could not be selected, or a read that did not write its files: nothing changes.
        NotRead,
        // The card was read but its photo not decoded: the card's fields and the photo are emptied.
        PhotoNotDecoded,
        // A file is missing or the card text is not one: the operator is asked to check the reader and nothing
        // changes.
        Failed,
        // card holds the new card and bitmap names its decoded photo.
        Read,
    };
    Outcome outcome = Outcome::NotRead;
    std::optional<IdCard> card;
    QString bitmap;
};

// The reader as the new-tenant dialog uses it: searched for once when made, its port kept open until
// closePort() (or the end of this object), one read per start(). A read asks the operator first, then waits
// one second on a timer (the window stays live) and reads; finished() hands over a result whose card is new
// for every read. The reader's files wz.txt, zp.wlt and zp.bmp lie in the program folder given.
class CardReading : public QObject
{
    Q_OBJECT
public:
    static constexpr int WaitMilliseconds = 1000;

    CardReading(CardReader &reader, const QString &programFolder, QObject *parent = nullptr);
    ~CardReading() override;

    const ReaderPort &port() const { return m_port; }
    // From start() until finished() has been handled.
    bool isReading() const { return m_reading; }

    // Asks "请您确定已把二代身份证放在阅读机上"; on yes, with a reader found, starts the wait. Returns whether a
    // read is under way.
    bool start();
    // Ends the wait at once and reads (tests drive the wait with this).
    void finishWaitNow();

    QString textFile() const;
    QString photoFile() const;
    QString bitmapFile() const;
    // Deletes wz.txt and zp.bmp once the read has been taken over; zp.wlt stays.
    void removeReadFiles() const;

    // Closes the port; only the first call after a reader was found reaches the reader.
    void closePort();

signals:
    void readingChanged(bool reading);
    void finished(const tenants::CardReadResult &result);

private:
    void read();
    CardReadResult readCard();
    bool cardSelected();
    bool baseMessageRead();

    CardReader &m_reader;
    QString m_folder;
    ReaderPort m_port;
    bool m_portOpen = false;
    bool m_reading = false;
    CardReader::ManagementNumber m_managementNumber{};
    QTimer m_wait;
};

} // namespace tenants
