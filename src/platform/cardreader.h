#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

// The second-generation identity-card reader: the reader library (port, find, select, read to two files) and
// its photo decoder, called the way the vendor's functions are called. Every result is the vendor's code;
// the program relies only on the constants below.
class CardReader
{
public:
    // SDT_OpenPort: the port is open; SDT_SelectIDCard: the card is selected; SDT_ReadBaseMsgToFile: both
    // files are written.
    static constexpr int32_t Success = 144;
    // SDT_StartFindIDCard: a card lies on the reader.
    static constexpr int32_t CardFound = 159;
    // GetBmp: zp.bmp is written beside the photo file.
    static constexpr int32_t PhotoDecoded = 1;
    // GetBmp's interface kind.
    static constexpr int32_t SerialInterface = 1;
    static constexpr int32_t UsbInterface = 2;

    using ManagementNumber = std::array<uint8_t, 4>;

    virtual ~CardReader() = default;

    virtual int32_t openPort(int32_t port) = 0;
    virtual void closePort(int32_t port) = 0;
    virtual int32_t startFindIdCard(int32_t port, ManagementNumber &number) = 0;
    virtual int32_t selectIdCard(int32_t port, ManagementNumber &number) = 0;
    virtual int32_t readBaseMessageToFile(int32_t port, const QString &textFile, uint32_t &textLength,
                                          const QString &photoFile, uint32_t &photoLength) = 0;
    virtual int32_t getBmp(const QString &photoFile, int32_t interfaceKind) = 0;

    // Why the installed reader cannot work (a library without one of its functions); empty when nothing is
    // known to be wrong.
    virtual QString problem() const { return {}; }

    // The reader of this workstation, chosen by createCardReader() on first use, unless one is installed.
    static CardReader &current();
    // Installs a reader (not owned); nullptr returns to the workstation's own.
    static void install(CardReader *reader);
};

// No reader library on this workstation: no port answers.
class NoCardReader : public CardReader
{
public:
    int32_t openPort(int32_t) override { return 0; }
    void closePort(int32_t) override {}
    int32_t startFindIdCard(int32_t, ManagementNumber &) override { return 0; }
    int32_t selectIdCard(int32_t, ManagementNumber &) override { return 0; }
    int32_t readBaseMessageToFile(int32_t, const QString &, uint32_t &, const QString &, uint32_t &) override
    {
        return 0;
    }
    int32_t getBmp(const QString &, int32_t) override { return 0; }
};

// LANTING_CARD_SIM names a folder: the simulated reader fed from it. Otherwise the vendor library when it
// loads (see CardLibraryNames), else no reader.
std::unique_ptr<CardReader> createCardReader();
