#pragma once

#include "platform/cardreader.h"

#include <QLibrary>

// The file names of the vendor's two libraries. A bare name is looked up the way the system finds shared
// libraries ("Zsdtapi" finds libZsdtapi.so); a path is taken as it is. LANTING_CARD_LIBRARY and
// LANTING_PHOTO_LIBRARY override the defaults.
struct CardLibraryNames
{
    QString reader = QStringLiteral("Zsdtapi");
    QString decoder = QStringLiteral("ZWltRS");

    static CardLibraryNames fromEnvironment();
};

// The vendor's reader library and photo decoder, loaded at run time. A function missing from either library
// is named by problem(); the calls that need it then fail as a reader that does not answer would.
class VendorCardReader : public CardReader
{
public:
    explicit VendorCardReader(const CardLibraryNames &names);

    // Whether the reader library itself could be loaded.
    bool isLoaded() const { return m_reader.isLoaded(); }

    int32_t openPort(int32_t port) override;
    void closePort(int32_t port) override;
    int32_t startFindIdCard(int32_t port, ManagementNumber &number) override;
    int32_t selectIdCard(int32_t port, ManagementNumber &number) override;
    int32_t readBaseMessageToFile(int32_t port, const QString &textFile, uint32_t &textLength, const QString &photoFile,
                                  uint32_t &photoLength) override;
    int32_t getBmp(const QString &photoFile, int32_t interfaceKind) override;
    QString problem() const override { return m_problem; }

private:
#ifdef _WIN32
#define LANTING_CARD_CALL __stdcall
#else
#define LANTING_CARD_CALL
#endif
    using OpenPortFn = int32_t(LANTING_CARD_CALL *)(int32_t);
    using ClosePortFn = int32_t(LANTING_CARD_CALL *)(int32_t);
    using CardFn = int32_t(LANTING_CARD_CALL *)(int32_t, uint8_t *, int32_t);
    using ReadFn = int32_t(LANTING_CARD_CALL *)(int32_t, const char *, uint32_t *, const char *, uint32_t *, int32_t);
    using GetBmpFn = int32_t(LANTING_CARD_CALL *)(const char *, int32_t);
#undef LANTING_CARD_CALL

    template <typename Fn> Fn resolve(QLibrary &library, const char *symbol, QStringList &missing);
    void loadReader(const QString &name);
    void loadDecoder(const QString &name);

    QLibrary m_reader;
    QLibrary m_decoder;
    OpenPortFn m_openPort = nullptr;
    ClosePortFn m_closePort = nullptr;
    CardFn m_startFind = nullptr;
    CardFn m_select = nullptr;
    ReadFn m_read = nullptr;
    GetBmpFn m_getBmp = nullptr;
    QString m_problem;
};
