/*
 * Saves a rent-out. check validates the typed lease. saveLease then reads the room's prices and
 * warning days, works out the rent basis and draws a document number when the window brought none.
 * It hands PendingLines one pending rent line together with the server work. That work runs the
 * caller's recheck, then writeLease, then releaseReservation for a reserved guest, stopping at the
 * first false. save passes requireFreeRoomAndTenant as the recheck, and a derived save such as the
 * renewal passes its own.
 */
#include "billing/rentout.h"

#include "billing/leasefacts.h"
#include "data/database.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/roomlock.h"
#include "platform/clock.h"

namespace billing {

namespace {

// The charge kind and item name of every rent line built here.
const QString RentKind = QStringLiteral("房租租金");
// The sfrz value that marks a tenant as living in a room; writeLease writes it and
// requireFreeRoomAndTenant refuses it.
const QString Living = QStringLiteral("是");

// Builds the single pending line of a lease. The unit price and quantity come from the rent basis,
// while the due, discount and received amounts are taken as the window typed them, not recomputed
// from the basis; the settlement date is the clock's today.
PendingLine rentLine(const RentOut &lease, const RentBasis &basis, const QString &zdlsh, const QString &operatorCode)
{
    PendingLine line;
    line.zdlsh = zdlsh;
    line.sgdh = lease.sgdh;
    line.fjbh = lease.fjbh;
    line.fjmc = lease.fjmc;
    line.fjlx = lease.fjlx;
    line.sflx = RentKind;
    line.fymc = RentKind;
    line.dj = basis.unitPrice;
    line.sl = basis.quantity;
    line.ysfje = lease.ysfje;
    line.zkje = lease.zkje;
    line.ssje = lease.ssje;
    line.czy = operatorCode;
    line.jzrq = Clock::current().today();
    line.fkiid = lease.fkiid;
    line.fkxm = lease.fkxm;
    return line;
}

} // namespace

RentOutSave::RentOutSave(QSqlDatabase server, QSqlDatabase local) : m_server(server), m_local(local) {}

std::optional<Refusal> RentOutSave::check(const RentOut &lease)
{
    // The checks return the first refusal met, each naming its field: fjbh, fkxm or rs.
    if (lease.fjbh.trimmed().isEmpty())
        return Refusal{QStringLiteral("fjbh"), tr("房间编号不能为空！")};
    // A name typed without a tenant picked (fkiid 0 or below) is refused like an empty name.
    if (lease.fkxm.trimmed().isEmpty() || lease.fkiid <= 0)
        return Refusal{QStringLiteral("fkxm"), tr("房客姓名不能为空！")};
    if (lease.rs < 1)
        return Refusal{QStringLiteral("rs"), tr("房客人数不能小于1！")};
    // The dates and the count are judged last, by checkLeaseTerm.
    return checkLeaseTerm(lease.ksrq, lease.dqrq, lease.count);
}

QString RentOutSave::roomChangedMessage(const QString &fjbh)
{
    return LeaseFacts::roomChangedMessage(fjbh, tr("出租"));
}

QString RentOutSave::tenantLivingMessage(const QString &fkxm)
{
    return tr("房客%1已入住其他房间，本次出租没有保存！").arg(fkxm);
}

bool RentOutSave::save(const RentOut &lease, const QString &operatorCode, const QString &operatorUserId,
                       QString *error) const
{
    // The recheck for a plain rent-out demands a free room and a tenant not living anywhere.
    return saveLease(
        lease, operatorCode, operatorUserId,
        [this, &lease](QString *workError) { return requireFreeRoomAndTenant(lease, workError); }, error);
}

bool RentOutSave::saveLease(const RentOut &lease, const QString &operatorCode, const QString &operatorUserId,
                            const ServerWork &recheck, QString *error) const
{
    // The check runs again here, before any read, so a refused lease touches neither database.
    if (const std::optional<Refusal> refusal = check(lease))
        return fail(error, refusal->message);
    QString reason;
    // The room's prices and warning days are read outside the transaction; a missing room or a
    // failing read returns its reason.
    const std::optional<LeaseRoom> room = LeaseFacts(m_server, lease.fjbh).room(&reason);
    if (!room)
        return fail(error, reason);
    // Follows the byMonth rule of RentOut: the count of months against the monthly price, or the
    // term's days from ksrq to dqrq against the daily price.
    const RentBasis basis =
        rentBasis(lease.byMonth, lease.count, leaseDays(lease.ksrq, lease.dqrq), room->monthlyPrice, room->dailyPrice);
    QString zdlsh = lease.zdlsh;
    // A number drawn when the window opened is kept. Otherwise one is drawn now for the room,
    // today's date and the operator's user id, and a failed draw stops the save before anything is
    // written.
    if (zdlsh.isEmpty()) {
        const std::optional<QString> drawn =
            NextDocumentNumber(m_server, lease.fjbh, Clock::current().today(), operatorUserId, &reason);
        if (!drawn)
            return fail(error, reason);
        zdlsh = *drawn;
    }
    // Copied into the work by value, while the lease, the recheck and the document number are
    // captured by reference.
    const int warningDays = room->warningDays;
    // The recheck runs first, so nothing is written for a room that changed. The lease rows
    // follow, and the reservation is released only when the lease belongs to the reserved guest.
    const ServerWork work = [this, &lease, &recheck, warningDays, &zdlsh](QString *workError) {
        return recheck(workError) && writeLease(lease, zdlsh, warningDays, workError) &&
               (!lease.reservedGuest || releaseReservation(lease.fjbh, workError));
    };
    // The rent line and the work go to PendingLines together; save reports only whether add
    // returned a value.
    return PendingLines(m_local, m_server)
        .add(QList<PendingLine>{rentLine(lease, basis, zdlsh, operatorCode)}, work, error)
        .has_value();
}

// Runs inside the server transaction of the rent line: the room and the tenant are locked and read again, so that a
// room let or a tenant housed from another workstation since the window opened is not let a second time.
bool RentOutSave::requireFreeRoomAndTenant(const RentOut &lease, QString *error) const
{
    // The lock comes first, so the state read below cannot change before commit. Any result but
    // Locked, a missing room included, fails with lockRoom's reason.
    if (lockRoom(m_server, lease.fjbh, error) != RoomLock::Locked)
        return false;
    QString reason;
    // scalar reports a failure only through reason; an empty reason with a null value means no
    // room row.
    const QVariant state = scalar(m_server, QStringLiteral("select fjzt from zf_fjb where fjbh= :fjbh "),
                                  {{QStringLiteral("fjbh"), lease.fjbh}}, &reason);
    if (!reason.isEmpty())
        return fail(error, reason);
    // Any state but RoomFree refuses with the room-changed message, including the empty state a
    // missing row gives.
    if (state.toString() != RoomFree)
        return fail(error, roomChangedMessage(lease.fjbh));
    // Two rooms let to one tenant at once: the second waits here for the first and then finds the tenant housed.
    const QString lockTenant = engineOf(m_server) == Engine::Postgres ? QStringLiteral(" for update") : QString();
    // On Postgres the tenant row is selected for update; other engines read it plainly.
    Query tenant(m_server, QStringLiteral("select sfrz from zf_fkxxb where iid= :iid") + lockTenant);
    tenant.bind(QStringLiteral("iid"), lease.fkiid);
    // A lock wait that timed out is reported as the tenant being held elsewhere; other failures
    // give the driver's text.
    if (!tenant.exec())
        return fail(error, tenant.failure() == DatabaseFailure::LockTimeout
                               ? heldElsewhereMessage(QStringLiteral("房客") + lease.fkxm)
                               : tenant.errorText());
    // A tenant key with no row reads as null and is refused like a tenant already living in a
    // room.
    const QVariant living = tenant.next() ? tenant.value(QStringLiteral("sfrz")) : QVariant();
    if (living.isNull() || living.toString() == Living)
        return fail(error, tenantLivingMessage(lease.fkxm));
    return true;
}

// Runs inside the server transaction of the rent line, after the recheck: the room row, the history row and the
// tenant's flag. The history row names the document of the rent line, so that the lease's contract can be printed
// again with its rent.
bool RentOutSave::writeLease(const RentOut &lease, const QString &zdlsh, int warningDays, QString *error) const
{
    // The fields shared by the room update and the history insert.
    const QVariantMap room{{QStringLiteral("fjbh"), lease.fjbh},
                           {QStringLiteral("fjmc"), lease.fjmc},
                           {QStringLiteral("fjlx"), lease.fjlx},
                           {QStringLiteral("fkxm"), lease.fkxm},
                           {QStringLiteral("ksrq"), lease.ksrq},
                           {QStringLiteral("dqrq"), lease.dqrq},
                           {QStringLiteral("dbds"), lease.dbds.toVariant()},
                           {QStringLiteral("sbds"), lease.sbds.toVariant()},
                           {QStringLiteral("fkiid"), lease.fkiid},
                           {QStringLiteral("rs"), lease.rs}};
    // The update statement sets neither fjmc nor fjlx, so both are taken out of its values.
    QVariantMap update = room;
    update.remove(QStringLiteral("fjmc"));
    update.remove(QStringLiteral("fjlx"));
    QVariantMap history = room;
    // Only the history row carries the document number.
    history.insert(QStringLiteral("zdlsh"), zdlsh);
    // The room row also takes the warning date worked out from dqrq and the room's warning days,
    // the remark, the count, the term's days and the let state.
    update.insert({{QStringLiteral("yjrq"), warningDate(lease.dqrq, warningDays)},
                   {QStringLiteral("bzsm"), lease.bzsm},
                   {QStringLiteral("yfsl"), lease.count},
                   {QStringLiteral("zqts"), leaseDays(lease.ksrq, lease.dqrq)},
                   {QStringLiteral("fjzt"), RoomLet}});
    // Three statements in order, stopping at the first failure: the room row, the history row in
    // zf_fjczbakb, then the tenant's sfrz set to living.
    return execute(m_server,
                   QStringLiteral("update zf_fjb set fkxm= :fkxm,ksrq= :ksrq,dqrq= :dqrq,yjrq= :yjrq,dbds= :dbds,"
                                  "sbds= :sbds,bzsm= :bzsm,yfsl= :yfsl,zqts= :zqts,fjzt= :fjzt,rs= :rs,fkiid= :fkiid "
                                  " where fjbh= :fjbh "),
                   update, error) &&
           execute(m_server,
                   QStringLiteral("insert into zf_fjczbakb(fjbh,Fjmc,Fjlx,Ksrq,dqrq,dbds,sbds,fkxm,fkiid,rs,zdlsh )"
                                  " values(:fjbh,:fjmc,:fjlx,:ksrq,:dqrq,:dbds,:sbds,:fkxm,:fkiid,:rs,:zdlsh )"),
                   history, error) &&
           execute(m_server, QStringLiteral("update zf_fkxxb set sfrz= :sfrz where iid= :iid "),
                   {{QStringLiteral("sfrz"), Living}, {QStringLiteral("iid"), lease.fkiid}}, error);
}

// Runs inside the server transaction of the rent line: the reservation row goes and the room's mark returns to
// "空闲".
bool RentOutSave::releaseReservation(const QString &fjbh, QString *error) const
{
    // The reservation row is deleted and the room's reservation mark fjydzt, not its letting state
    // fjzt, is set to RoomFree.
    return execute(m_server, QStringLiteral("delete from zf_ydb where fjbh= :fjbh  "), {{QStringLiteral("fjbh"), fjbh}},
                   error) &&
           execute(m_server, QStringLiteral("update zf_fjb set fjydzt= :fjydzt where fjbh= :fjbh "),
                   {{QStringLiteral("fjydzt"), RoomFree}, {QStringLiteral("fjbh"), fjbh}}, error);
}

} // namespace billing
