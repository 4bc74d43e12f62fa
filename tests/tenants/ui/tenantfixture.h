#pragma once

#include "common/scriptedcardreader.h"
#include "common/testclock.h"
#include "common/testhome.h"
#include "platform/simulatedcardreader.h"
#include "rooms/ui/roomfixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

// The window fixture for the tenant windows: a program folder of its own (fkpic/ lies there), the clock at
// 2024-03-15 09:30:05, and a scripted card reader that answers on no port unless told otherwise.
struct TenantFixture : RoomFixture
{
    using RoomFixture::RoomFixture;

    TestHome home{false};
    TestClock clock{QDateTime(QDate(2024, 3, 15), QTime(9, 30, 5))};
    ScriptedCardReader reader;
    std::unique_ptr<QTemporaryDir> cardFolder;
    std::unique_ptr<SimulatedCardReader> simulated;

    // A tenant as the register would store it.
    bool addTenant(const QString &name, const QString &sfrz = QStringLiteral("否"), const QString &mobile = QString(),
                   const QString &picpath = QString())
    {
        return exec("insert into zf_fkxxb(fkxm,mz,zjlx,zjhm,xb,fkhj,dhhm,sjhm,zy,zzdw,bzsm,djrq,pyzjh,sfrz,picpath) "
                    "values(:n,'汉族','身份证','','男','','',:m,'','','','2024-01-02','',:s,:p)",
                    {{"n", name}, {"m", mobile}, {"s", sfrz}, {"p", picpath}});
    }
    int iidOf(const QString &name) const { return count("select iid from zf_fkxxb where fkxm= :n", {{"n", name}}); }

    // The simulated reader of the README on a card made by tools/make_sample_card.py with these options.
    bool useSimulatedCard(const QStringList &options)
    {
        cardFolder = std::make_unique<QTemporaryDir>();
        QProcess tool;
        tool.start(QStringLiteral("python3"),
                   QStringList{QStringLiteral(LANTING_SOURCE_DIR "/tools/make_sample_card.py"), cardFolder->path()} +
                       options);
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
            return fail(QStringLiteral("make_sample_card.py: ") + QString::fromUtf8(tool.readAllStandardError()));
        simulated = std::make_unique<SimulatedCardReader>(cardFolder->path());
        CardReader::install(simulated.get());
        return true;
    }
    // The scripted reader on USB port 1001 with a card photo of that colour.
    void useScriptedReader(QColor colour = Qt::green)
    {
        reader.answeringPorts = {1001};
        reader.bitmap = bitmap(colour);
    }
    static QByteArray bitmap(QColor colour)
    {
        QImage image(QSize(102, 126), QImage::Format_RGB32);
        image.fill(colour);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return buffer.data();
    }
    QString photoFile(const QString &name) const { return QDir(home.path()).filePath(QStringLiteral("fkpic/") + name); }
};
