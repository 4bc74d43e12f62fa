/*
 * Finds the port a card reader answers on, then runs one identity-card read per start(). A read is
 * an operator question, a one-second single-shot timer, and then read(). read() selects the card,
 * has the reader write its text and photo files into the program folder, decodes the photo and
 * parses the text into an IdCard. The result goes out through finished(), with readingChanged()
 * around it. The port found at construction serves every call and stays open until closePort() or
 * destruction; closing also stops a pending wait.
 */
#include "tenants/cardreading.h"

#include "platform/prompt.h"

#include <QDir>
#include <QFile>

namespace tenants {

namespace {
constexpr int32_t FirstUsbPort = 1001;
constexpr int32_t LastUsbPort = 1016;
constexpr int32_t FirstSerialPort = 1;
constexpr int32_t LastSerialPort = 10;
const QString UsbType = QStringLiteral("U");
const QString SerialType = QStringLiteral("C");

// Tries each port from first to last inclusive and stops at the first that opens, so later ports
// are never tried; nothing when none opens.
std::optional<int32_t> firstAnsweringPort(CardReader &reader, int32_t first, int32_t last)
{
    for (int32_t port = first; port <= last; ++port) {
        if (reader.openPort(port) == CardReader::Success)
            return port;
    }
    return std::nullopt;
}
} // namespace

int32_t ReaderPort::interfaceKind() const
{
    // Any type other than "U", including the empty type of no reader, gives the serial kind.
    return type == UsbType ? CardReader::UsbInterface : CardReader::SerialInterface;
}

ReaderPort findReaderPort(CardReader &reader)
{
    // USB ports are tried before serial ones, so a reader answering on both is taken as USB.
    if (const auto usb = firstAnsweringPort(reader, FirstUsbPort, LastUsbPort))
        return {*usb, UsbType};
    if (const auto serial = firstAnsweringPort(reader, FirstSerialPort, LastSerialPort))
        return {*serial, SerialType};
    return {};
}

QString connectionText(const ReaderPort &port)
{
    if (port.type == UsbType)
        return QStringLiteral("连接类型：USB口连接");
    if (port.type == SerialType)
        return QStringLiteral("连接类型：串口连接");
    return QStringLiteral("连接类型：端口错误导致未连接");
}

// m_portOpen reads m_port, which the header declares before it, so m_port is already set when the
// flag is computed.
CardReading::CardReading(CardReader &reader, const QString &programFolder, QObject *parent)
    : QObject(parent), m_reader(reader), m_folder(programFolder), m_port(findReaderPort(reader)),
      m_portOpen(m_port.found())
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(WaitMilliseconds);
    connect(&m_wait, &QTimer::timeout, this, &CardReading::read);
}

CardReading::~CardReading()
{
    closePort();
}

QString CardReading::textFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("wz.txt"));
}

QString CardReading::photoFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("zp.wlt"));
}

QString CardReading::bitmapFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("zp.bmp"));
}

bool CardReading::start()
{
    if (m_reading)
        return true;
    // The question comes before the port check, so the operator is asked even when no reader was
    // found.
    if (!askYesNo(QStringLiteral("请您确定已把二代身份证放在阅读机上")))
        return false;
    if (!m_portOpen) {
        // Without a reader the read does nothing, unless an installed library is known to be broken.
        if (!m_reader.problem().isEmpty())
            showWarning(m_reader.problem());
        return false;
    }
    m_reading = true;
    m_wait.start();
    emit readingChanged(true);
    return true;
}

void CardReading::finishWaitNow()
{
    // Does nothing when no wait is running, so a call after the timer fired, or before start(),
    // reads nothing.
    if (!m_wait.isActive())
        return;
    m_wait.stop();
    read();
}

void CardReading::read()
{
    const CardReadResult result = readCard();
    // finished() goes out while m_reading is still true, so its handlers still see isReading().
    emit finished(result);
    m_reading = false;
    emit readingChanged(false);
}

bool CardReading::cardSelected()
{
    int32_t result = m_reader.startFindIdCard(m_port.number, m_managementNumber);
    // Selecting follows only a find that reports CardFound; otherwise the find's own code is
    // compared with Success.
    if (result == CardReader::CardFound)
        result = m_reader.selectIdCard(m_port.number, m_managementNumber);
    return result == CardReader::Success;
}

bool CardReading::baseMessageRead()
{
    // Files of an earlier read must never pass for this card's.
    removeReadFiles();
    uint32_t textLength = 0;
    uint32_t photoLength = 0;
    return m_reader.readBaseMessageToFile(m_port.number, textFile(), textLength, photoFile(), photoLength) ==
           CardReader::Success;
}

CardReadResult CardReading::readCard()
{
    using Outcome = CardReadResult::Outcome;
    // Short-circuit: the base message is read only after a card was selected.
    if (!cardSelected() || !baseMessageRead())
        return {Outcome::NotRead, std::nullopt, QString()};
    if (m_reader.getBmp(photoFile(), m_port.interfaceKind()) != CardReader::PhotoDecoded)
        return {Outcome::PhotoNotDecoded, std::nullopt, QString()};
    std::optional<IdCard> card = IdCard::fromFile(textFile());
    // A parsed card without its bitmap file still counts as Failed.
    if (!card || !QFile::exists(bitmapFile()))
        return {Outcome::Failed, std::nullopt, QString()};
    return {Outcome::Read, std::move(card), bitmapFile()};
}

void CardReading::removeReadFiles() const
{
    QFile::remove(textFile());
    QFile::remove(bitmapFile());
}

void CardReading::closePort()
{
    if (!m_portOpen)
        return;
    // Cleared first so a second call, such as the destructor's after an explicit close, returns at
    // once; stopping the wait keeps the timer from reading on a closed port.
    m_portOpen = false;
    m_wait.stop();
    m_reading = false;
    m_reader.closePort(m_port.number);
}

} // namespace tenants
