/*
 * A card reader for tests that installs itself as the active CardReader for its lifetime, records
 * every port opened, closed and searched and each read and photo decode, and returns the result
 * codes the test set. A successful read with file writing on writes the scripted card bytes and a
 * three-byte photo file and reports their lengths; a decode reporting success writes the scripted
 * bitmap as zp.bmp beside the photo file. cardText builds card bytes in the reader's fixed-width
 * UTF-16LE layout.
 */
#include "common/scriptedcardreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString padded(const QString &text, int width)
{
    // Truncation is on, so longer text is cut to the width: a 20-character name keeps its first
    // 15.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
} // namespace

// Each UTF-16 code unit becomes two bytes, low byte first: 'A' (0x0041) gives 41 00.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray cardText(const CardTextFields &fields)
{
    // The reader library fills 256 bytes: the nine fields, then reserved spaces.
    const QString text = padded(fields.name, 15) + padded(fields.sexCode, 1) + padded(fields.nationCode, 2) +
                         padded(fields.birthDate, 8) + padded(fields.address, 35) + padded(fields.idNumber, 18) +
                         padded(fields.authority, 15) + padded(fields.validFrom, 8) + padded(fields.validTo, 8) +
                         QString(18, QLatin1Char(' '));
    // 15+1+2+8+35+18+15+8+8 field characters plus 18 spaces make 128 characters, two bytes each,
    // giving the 256 bytes.
    return utf16le(text);
}

ScriptedCardReader::ScriptedCardReader()
{
    CardReader::install(this);
}

ScriptedCardReader::~ScriptedCardReader()
{
    CardReader::install(nullptr);
}

int32_t ScriptedCardReader::openPort(int32_t port)
{
    openedPorts << port;
    // Ports not listed in answeringPorts return 1, a non-success code.
    return answeringPorts.contains(port) ? Success : 1;
}

void ScriptedCardReader::closePort(int32_t port)
{
    closedPorts << port;
}

int32_t ScriptedCardReader::startFindIdCard(int32_t port, ManagementNumber &)
{
    findPorts << port;
    return findResult;
}

int32_t ScriptedCardReader::selectIdCard(int32_t, ManagementNumber &)
{
    ++selects;
    return selectResult;
}

int32_t ScriptedCardReader::readBaseMessageToFile(int32_t port, const QString &textFile, uint32_t &textLength,
                                                  const QString &photoFile, uint32_t &photoLength)
{
    reads << Read{port, textFile, photoFile, textLength, photoLength};
    // The lengths are set only when the read succeeds and writing is on; otherwise the caller's
    // values come back unchanged.
    if (readResult == Success && readWritesFiles) {
        writeFile(textFile, cardBytes);
        writeFile(photoFile, QByteArrayLiteral("wlt"));
        textLength = static_cast<uint32_t>(cardBytes.size());
        photoLength = 3;
    }
    return readResult;
}

int32_t ScriptedCardReader::getBmp(const QString &photoFile, int32_t interfaceKind)
{
    decodes << Decode{photoFile, interfaceKind};
    // A null bitmap writes no file, even when the decode reports success.
    if (decodeResult == PhotoDecoded && !bitmap.isNull())
        writeFile(QFileInfo(photoFile).dir().filePath(QStringLiteral("zp.bmp")), bitmap);
    return decodeResult;
}
