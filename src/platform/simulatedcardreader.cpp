/*
 * Plays the vendor reader against a folder. openPort records the port while the folder exists.
 * Find and select succeed on an open port while card.txt is in the folder. The read copies
 * card.txt and packs photo.bmp behind a fixed mark into the caller's files, and getBmp strips the
 * mark to write zp.bmp. Results use the vendor's codes.
 */
#include "platform/simulatedcardreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {
// Results other than success, in the vendor's manner.
constexpr int32_t PortNotOpened = 1;
constexpr int32_t NoCard = 128;
constexpr int32_t NotSelected = 129;
constexpr int32_t ReadFailed = 65;
constexpr int32_t NotDecoded = -1;

// The photo file of the simulated reader: this mark, then the bitmap's bytes.
const QByteArray PhotoMark = QByteArrayLiteral("LANTING-SIMULATED-WLT\n");

std::optional<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
} // namespace

SimulatedCardReader::SimulatedCardReader(const QString &folder) : m_folder(folder) {}

QString SimulatedCardReader::cardFile() const
{
    return QDir(m_folder).filePath(cardFileName());
}

QString SimulatedCardReader::photoFile() const
{
    return QDir(m_folder).filePath(photoFileName());
}

int32_t SimulatedCardReader::openPort(int32_t port)
{
    // Only port 1001 answers, and only while the folder is a directory.
    if (port != Port || !QFileInfo(m_folder).isDir())
        return PortNotOpened;
    m_openPorts.insert(port);
    return Success;
}

void SimulatedCardReader::closePort(int32_t port)
{
    m_openPorts.remove(port);
}

bool SimulatedCardReader::cardOnReader(int32_t port) const
{
    return m_openPorts.contains(port) && QFileInfo::exists(cardFile());
}

int32_t SimulatedCardReader::startFindIdCard(int32_t port, ManagementNumber &number)
{
    // The management number is zeroed whether or not a card is found.
    number = {0, 0, 0, 0};
    return cardOnReader(port) ? CardFound : NoCard;
}

int32_t SimulatedCardReader::selectIdCard(int32_t port, ManagementNumber &)
{
    return cardOnReader(port) ? Success : NotSelected;
}

int32_t SimulatedCardReader::readBaseMessageToFile(int32_t port, const QString &textFile, uint32_t &textLength,
                                                   const QString &photoFile, uint32_t &photoLength)
{
    if (!cardOnReader(port))
        return ReadFailed;
    const std::optional<QByteArray> text = readAll(cardFile());
    const std::optional<QByteArray> photo = readAll(this->photoFile());
    if (!text || !photo)
        return ReadFailed;
    // The mark goes in front of the photo so that getBmp can tell a simulated photo from any other
    // file.
    if (!writeAll(textFile, *text) || !writeAll(photoFile, PhotoMark + *photo))
        return ReadFailed;
    textLength = static_cast<uint32_t>(text->size());
    // The reported length counts the mark too: a 1000-byte photo.bmp gives 22 + 1000 = 1022.
    photoLength = static_cast<uint32_t>(PhotoMark.size() + photo->size());
    return Success;
}

int32_t SimulatedCardReader::getBmp(const QString &photoFile, int32_t interfaceKind)
{
    // Only the USB interface kind decodes; the serial kind returns NotDecoded.
    if (interfaceKind != UsbInterface)
        return NotDecoded;
    const std::optional<QByteArray> packed = readAll(photoFile);
    if (!packed || !packed->startsWith(PhotoMark))
        return NotDecoded;
    const QString bitmap = QFileInfo(photoFile).dir().filePath(QStringLiteral("zp.bmp"));
    return writeAll(bitmap, packed->mid(PhotoMark.size())) ? PhotoDecoded : NotDecoded;
}
