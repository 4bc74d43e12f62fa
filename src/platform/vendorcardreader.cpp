/*
 * Loads the vendor's reader and photo-decoder libraries at run time with QLibrary and binds their
 * exported functions to pointers. Each CardReader call goes through its pointer, and returns 0 or
 * does nothing when that pointer is null. m_problem gathers a message naming the missing functions
 * or library, and the decoder is loaded only once the reader is usable.
 */
#include "platform/vendorcardreader.h"

#include <QDir>
#include <QFile>

namespace {
// The program calls the find, select and read functions with 1 as their last argument.
constexpr int32_t CallFlag = 1;

// A variable that is set but empty counts as unset.
QString environmentOr(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? fallback : value;
}

// The encoding of file names the system's own functions take: the ANSI code page (GBK on a Chinese
// Windows), the locale's encoding (UTF-8) on Linux.
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path));
}
} // namespace

CardLibraryNames CardLibraryNames::fromEnvironment()
{
    CardLibraryNames names;
    // The struct's defaults are the fallbacks, so only variables that are set and non-empty
    // replace them.
    names.reader = environmentOr("LANTING_CARD_LIBRARY", names.reader);
    names.decoder = environmentOr("LANTING_PHOTO_LIBRARY", names.decoder);
    return names;
}

VendorCardReader::VendorCardReader(const CardLibraryNames &names)
{
    loadReader(names.reader);
    // A reader library that cannot be used makes the decoder moot; its problem is the one to tell.
    if (m_reader.isLoaded() && m_problem.isEmpty())
        loadDecoder(names.decoder);
}

// A symbol that is not found yields a null pointer and appends its name to missing, so that every
// absent function is reported together in one message.
template <typename Fn> Fn VendorCardReader::resolve(QLibrary &library, const char *symbol, QStringList &missing)
{
    auto function = reinterpret_cast<Fn>(library.resolve(symbol));
    if (!function)
        missing << QLatin1String(symbol);
    return function;
}

void VendorCardReader::loadReader(const QString &name)
{
    m_reader.setFileName(name);
    // A reader that cannot be loaded leaves every pointer null and m_problem empty; only
    // isLoaded() tells of it.
    if (!m_reader.load())
        return;
    QStringList missing;
    m_openPort = resolve<OpenPortFn>(m_reader, "SDT_OpenPort", missing);
    m_closePort = resolve<ClosePortFn>(m_reader, "SDT_ClosePort", missing);
    m_startFind = resolve<CardFn>(m_reader, "SDT_StartFindIDCard", missing);
    m_select = resolve<CardFn>(m_reader, "SDT_SelectIDCard", missing);
    m_read = resolve<ReadFn>(m_reader, "SDT_ReadBaseMsgToFile", missing);
    if (!missing.isEmpty()) {
        // A half-bound library is not used at all: no port answers.
        m_openPort = nullptr;
        m_problem = QStringLiteral("身份证阅读器库 %1 中缺少函数 %2，无法使用阅读器。")
                        .arg(QDir::toNativeSeparators(m_reader.fileName()), missing.join(QStringLiteral("、")));
    }
}

void VendorCardReader::loadDecoder(const QString &name)
{
    m_decoder.setFileName(name);
    if (!m_decoder.load()) {
        // This message shows the name as given, while the missing-function messages show the
        // library's file name with native separators.
        m_problem = QStringLiteral("找不到身份证相片解码库 %1，读出的相片无法解码。").arg(name);
        return;
    }
    QStringList missing;
    m_getBmp = resolve<GetBmpFn>(m_decoder, "GetBmp", missing);
    if (!m_getBmp)
        m_problem = QStringLiteral("身份证相片解码库 %1 中缺少函数 GetBmp，读出的相片无法解码。")
                        .arg(QDir::toNativeSeparators(m_decoder.fileName()));
}

int32_t VendorCardReader::openPort(int32_t port)
{
    return m_openPort ? m_openPort(port) : 0;
}

void VendorCardReader::closePort(int32_t port)
{
    // Checking m_openPort as well means no close is sent once the library has been dropped for a
    // missing function.
    if (m_openPort && m_closePort)
        m_closePort(port);
}

int32_t VendorCardReader::startFindIdCard(int32_t port, ManagementNumber &number)
{
    return m_startFind ? m_startFind(port, number.data(), CallFlag) : 0;
}

int32_t VendorCardReader::selectIdCard(int32_t port, ManagementNumber &number)
{
    return m_select ? m_select(port, number.data(), CallFlag) : 0;
}

int32_t VendorCardReader::readBaseMessageToFile(int32_t port, const QString &textFile, uint32_t &textLength,
                                                const QString &photoFile, uint32_t &photoLength)
{
    if (!m_read)
        return 0;
    // Both encoded paths live in locals until the call returns, so the constData pointers handed
    // to the library stay valid throughout.
    const QByteArray text = nativePath(textFile);
    const QByteArray photo = nativePath(photoFile);
    return m_read(port, text.constData(), &textLength, photo.constData(), &photoLength, CallFlag);
}

int32_t VendorCardReader::getBmp(const QString &photoFile, int32_t interfaceKind)
{
    if (!m_getBmp)
        return 0;
    const QByteArray photo = nativePath(photoFile);
    // interfaceKind is passed through to the library unchanged.
    return m_getBmp(photo.constData(), interfaceKind);
}
