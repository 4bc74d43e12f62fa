/*
 * Builds one pending 卫生费 line of quantity one for a test workstation. Its price, due and received
 * amounts are equal, it is dated today by the clock, and sgdh tags it with the workstation and
 * settlement, e.g. "W2-5".
 */
#include "workstationline.h"

#include "data/decimal.h"
#include "platform/clock.h"

billing::PendingLine workstationLine(const QString &room, int workstation, int settlement, int index,
                                     const QString &zdlsh)
{
    billing::PendingLine line;
    line.zdlsh = zdlsh;
    line.sgdh = QStringLiteral("W%1-%2").arg(workstation).arg(settlement);
    line.fjbh = room;
    line.fjmc = room;
    line.sflx = line.fymc = QStringLiteral("卫生费");
    line.sl = Decimal(1);
    // The whole part is 10×(index+1) and the cents are workstation+1 padded to two digits, so
    // index 1 of workstation 2 gives "20.03", and Decimal::parse turns that into the amount.
    line.dj =
        *Decimal::parse(QStringLiteral("%1.%2").arg(10 * (index + 1)).arg(workstation + 1, 2, 10, QLatin1Char('0')));
    line.ysfje = line.ssje = line.dj;
    line.czy = QStringLiteral("clerk");
    line.jzrq = Clock::current().today();
    line.nf = 2024;
    line.yf = 5;
    line.fkxm = QStringLiteral("房客");
    return line;
}
