#pragma once

#include "platform/cardreader.h"

#include <QSet>

// A reader without hardware, for demonstrations: it answers on USB port 1001 while its folder exists, and a
// card lies on it while the folder holds card.txt (the card's text, UTF-16LE, as the reader library writes
// it) and photo.bmp (the card's photo). The read copies the text and packs the photo into the photo file;
// getBmp unpacks it as zp.bmp beside the photo file.
class SimulatedCardReader : public CardReader
{
public:
    static constexpr int32_t Port = 1001;

    explicit SimulatedCardReader(const QString &folder);

    static QString cardFileName() { return QStringLiteral("card.txt"); }
    static QString photoFileName() { return QStringLiteral("photo.bmp"); }
    QString folder() const { return m_folder; }

    int32_t openPort(int32_t port) override;
    void closePort(int32_t port) override;
    int32_t startFindIdCard(int32_t port, ManagementNumber &number) override;
    int32_t selectIdCard(int32_t port, ManagementNumber &number) override;
    int32_t readBaseMessageToFile(int32_t port, const QString &textFile, uint32_t &textLength, const QString &photoFile,
                                  uint32_t &photoLength) override;
    int32_t getBmp(const QString &photoFile, int32_t interfaceKind) override;

private:
    bool cardOnReader(int32_t port) const;
    QString cardFile() const;
    QString photoFile() const;

    QString m_folder;
    QSet<int32_t> m_openPorts;
};
