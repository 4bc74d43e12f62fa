/*
 * Saves the end of a lease as check-out lines, handed to PendingLines::add together with the
 * server work writeCheckOut. save repeats the check, draws a document number when none was given,
 * and builds the lines. It then lets add run the update of the room's dates and of the tenant's
 * living flag alongside them. lines() decides which of the rent and refund lines exist.
 */
#include "billing/checkout.h"

#include "billing/lease.h"
#include "billing/leasefacts.h"
#include "billing/roomcharges.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "data/refusal.h"
#include "platform/clock.h"

namespace billing {

namespace {

const QString RentKind = QStringLiteral("房租租金");
const QString NotLiving = QStringLiteral("否");

} // namespace

CheckOutSave::CheckOutSave(QSqlDatabase server, QSqlDatabase local) : m_server(server), m_local(local) {}

std::optional<Refusal> CheckOutSave::check(const CheckOut &checkOut)
{
    // A number of blanks only counts as empty.
    if (checkOut.fjbh.trimmed().isEmpty())
        return Refusal{QStringLiteral("fjbh"), tr("房间编号不能为空！")};
    if (checkOut.fkxm.trimmed().isEmpty())
        return Refusal{QStringLiteral("fkxm"), tr("房客姓名不能为空！")};
    return checkLeaseTerm(checkOut.ksrq, checkOut.dqrq, 1);
}

QList<PendingLine> CheckOutSave::lines(const CheckOut &checkOut, const QString &zdlsh, const QString &operatorCode)
{
    PendingLine common;
    common.zdlsh = zdlsh;
    common.sgdh = checkOut.sgdh;
    common.fjbh = checkOut.fjbh;
    common.fjmc = checkOut.fjmc;
    common.fjlx = checkOut.fjlx;
    common.czy = operatorCode;
    common.jzrq = Clock::current().today();
    common.fkiid = checkOut.fkiid;
    common.fkxm = checkOut.fkxm;
    common.tzbz = CheckOutMark;

    QList<PendingLine> lines;
    // A rent line is written when rent was received or when there is no refund, so there is always
    // at least one line. With ssje 0 and refund 500 there is only the refund line; with both 0, a
    // rent line of 0.
    if (!checkOut.ssje.isZero() || checkOut.depositRefund.isZero()) {
        PendingLine rent = common;
        rent.sflx = RentKind;
        rent.fymc = RentKind;
        rent.dj = checkOut.ysfje;
        rent.sl = Decimal(1);
        rent.ysfje = checkOut.ysfje;
        rent.zkje = checkOut.zkje;
        rent.ssje = checkOut.ssje;
        lines << rent;
    }
    if (!checkOut.depositRefund.isZero()) {
        PendingLine refund = common;
        refund.sflx = Deposit;
        refund.fymc = Deposit;
        refund.dj = checkOut.depositRefund;
        // The refund is a negative line. A refund of 500 gives dj 500, sl −1, and ysfje and ssje
        // of −500.
        refund.sl = Decimal(-1);
        refund.ysfje = -checkOut.depositRefund;
        refund.ssje = -checkOut.depositRefund;
        lines << refund;
    }
    return lines;
}

QString CheckOutSave::roomChangedMessage(const QString &fjbh)
{
    return LeaseFacts::roomChangedMessage(fjbh, tr("退租"));
}

bool CheckOutSave::save(const CheckOut &checkOut, const QString &operatorCode, const QString &operatorUserId,
                        QString *error) const
{
    // The check runs again here, so a save never writes input the check refuses.
    if (const std::optional<Refusal> refusal = check(checkOut))
        return fail(error, refusal->message);
    QString zdlsh = checkOut.zdlsh;
    // An empty zdlsh is drawn from the server for the room, today's date and the operator. If the
    // draw fails, the save stops with its reason.
    if (zdlsh.isEmpty()) {
        QString reason;
        const std::optional<QString> drawn =
            NextDocumentNumber(m_server, checkOut.fjbh, Clock::current().today(), operatorUserId, &reason);
        if (!drawn)
            return fail(error, reason);
        zdlsh = *drawn;
    }
    const QList<PendingLine> written = lines(checkOut, zdlsh, operatorCode);
    // The number of this save's own lines lets requireStillLet discount them among the room's
    // check-out lines.
    const int ownLines = int(written.size());
    const ServerWork work = [this, &checkOut, ownLines](QString *workError) {
        return writeCheckOut(checkOut, ownLines, workError);
    };
    // The save succeeds only when add returns a value.
    return PendingLines(m_local, m_server).add(written, work, error).has_value();
}

// Runs inside the server transaction of the check-out lines, which are counted among the room's check-out lines
// already.
bool CheckOutSave::writeCheckOut(const CheckOut &checkOut, int ownLines, QString *error) const
{
    // The && chain stops at the first failure, leaving error as that step set it. The room's dates
    // change first; then the tenant's sfrz becomes 否.
    return LeaseFacts(m_server, checkOut.fjbh).requireStillLet(checkOut.currentEnd, ownLines, tr("退租"), error) &&
           execute(m_server, QStringLiteral("update zf_fjb set ksrq= :ksrq,dqrq= :dqrq  where fjbh= :fjbh "),
                   {{QStringLiteral("ksrq"), checkOut.ksrq},
                    {QStringLiteral("dqrq"), checkOut.dqrq},
                    {QStringLiteral("fjbh"), checkOut.fjbh}},
                   error) &&
           execute(m_server, QStringLiteral("update zf_fkxxb set sfrz= :sfrz where iid= :iid "),
                   {{QStringLiteral("sfrz"), NotLiving}, {QStringLiteral("iid"), checkOut.fkiid}}, error);
}

} // namespace billing
