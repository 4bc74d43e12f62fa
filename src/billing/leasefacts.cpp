/*
 * Reads the lease state of the one room fixed at construction from the server: its zf_fjb row, its
 * meter readings, deposits, reservation and pending check-out lines. Several readers clear error
 * first and give nothing both on a failed read and when no row exists, so an empty error tells the
 * caller there was no row. requireStillLet joins lockRoom, room() and pendingCheckOutLines() to
 * confirm, under the lock, that the room is still let with the lease the caller began from.
 */
#include "billing/leasefacts.h"

#include "billing/pendinglines.h"
#include "billing/roomcharges.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/roomlock.h"
#include "data/textformat.h"

namespace billing {

namespace {

QString readingColumn(const QString &kind)
{
    // Electricity reads bcdbsl; every other kind reads bcsbsl.
    return kind == Electricity ? QStringLiteral("bcdbsl") : QStringLiteral("bcsbsl");
}

} // namespace

LeaseFacts::LeaseFacts(QSqlDatabase server, QString fjbh) : m_server(std::move(server)), m_fjbh(std::move(fjbh)) {}

std::optional<LeaseRoom> LeaseFacts::room(QString *error) const
{
    Query query(m_server, QStringLiteral("select * from zf_fjb where fjbh= :fjbh "));
    query.bind(QStringLiteral("fjbh"), m_fjbh);
    if (!query.exec(error))
        return std::nullopt;
    if (!query.next()) {
        fail(error, tr("系统中没有房间编号为：%1 的房间").arg(m_fjbh));
        return std::nullopt;
    }
    LeaseRoom room;
    room.fjbh = query.text(QStringLiteral("fjbh"));
    room.fjmc = query.text(QStringLiteral("fjmc"));
    room.fjlx = query.text(QStringLiteral("fjlx"));
    room.fjzt = query.text(QStringLiteral("fjzt"));
    room.fjydzt = query.text(QStringLiteral("fjydzt"));
    // Only the text 是 in czlx means rent by month; anything else means by day.
    room.byMonth = query.text(QStringLiteral("czlx")) == QStringLiteral("是");
    room.monthlyPrice = Decimal::fromVariant(query.value(QStringLiteral("yzjg")));
    room.dailyPrice = Decimal::fromVariant(query.value(QStringLiteral("rzjg")));
    room.warningDays = query.number(QStringLiteral("bjts"));
    room.fkxm = query.text(QStringLiteral("fkxm"));
    room.fkiid = query.number(QStringLiteral("fkiid"));
    room.rs = query.number(QStringLiteral("rs"));
    room.yfsl = query.number(QStringLiteral("yfsl"));
    room.zqts = query.number(QStringLiteral("zqts"));
    room.ksrq = textformat::toDate(query.value(QStringLiteral("ksrq")));
    room.dqrq = textformat::toDate(query.value(QStringLiteral("dqrq")));
    return room;
}

std::optional<Decimal> LeaseFacts::startingReading(const QString &kind, int year, QString *error) const
{
    // Clearing first lets the test below see only this read's failure.
    if (error)
        error->clear();
    const QVariant any = scalar(
        m_server, QStringLiteral("select max(iid) as expr1000 from zf_fjsfmxb where fjbh= :fjbh and Sflx= :Sflx "),
        {{QStringLiteral("fjbh"), m_fjbh}, {QStringLiteral("Sflx"), kind}}, error);
    if (error && !error->isEmpty())
        return std::nullopt;
    // A room that never had a line of this kind starts from Decimal().
    if (any.isNull())
        return Decimal();
    // nf <= year takes the newest reading up to the given year. If lines exist only for later
    // years, next() fails and nothing is returned with error empty.
    Query latest(m_server, QStringLiteral("select %1 from zf_fjsfmxb where fjbh= :fjbh and Sflx= :Sflx and nf<= :nf "
                                          "order by iid desc limit 1")
                               .arg(readingColumn(kind)));
    latest.bind(QStringLiteral("fjbh"), m_fjbh).bind(QStringLiteral("Sflx"), kind).bind(QStringLiteral("nf"), year);
    if (!latest.exec(error) || !latest.next())
        return std::nullopt;
    // The column is chosen by kind, so the value is read by position.
    return Decimal::fromVariant(latest.raw().value(0));
}

std::optional<Decimal> LeaseFacts::settledDeposits(int fkiid, QString *error) const
{
    QString reason;
    // Unlike the contract's deposit, this sums every deposit line of the tenant in zf_fjsfmxb,
    // whatever its sign or date.
    const QVariant sum =
        scalar(m_server,
               QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfmxb where fjbh= :fjbh and "
                              "fkiid= :fkiid and Fymc= :Fymc  "),
               {{QStringLiteral("fjbh"), m_fjbh}, {QStringLiteral("fkiid"), fkiid}, {QStringLiteral("Fymc"), Deposit}},
               &reason);
    if (!reason.isEmpty()) {
        fail(error, reason);
        return std::nullopt;
    }
    return Decimal::fromVariant(sum);
}

std::optional<SettledMeter> LeaseFacts::lastSettledMeter(const QString &kind, QString *error) const
{
    if (error)
        error->clear();
    Query query(m_server, QStringLiteral("select %1, nf, yf from zf_fjsfmxb where fjbh= :fjbh and Sflx= :Sflx "
                                         "order by iid desc limit 1")
                              .arg(readingColumn(kind)));
    query.bind(QStringLiteral("fjbh"), m_fjbh).bind(QStringLiteral("Sflx"), kind);
    // A room with no line of this kind gives nothing with error empty.
    if (!query.exec(error) || !query.next())
        return std::nullopt;
    return SettledMeter{Decimal::fromVariant(query.raw().value(0)), query.number(QStringLiteral("nf")),
                        query.number(QStringLiteral("yf"))};
}

std::optional<Decimal> LeaseFacts::reservationDeposit(QString *error) const
{
    if (error)
        error->clear();
    // The reservation is taken from the first zf_ydb row returned for the room.
    Query query(m_server, QStringLiteral("select yj from zf_ydb where fjbh= :fjbh   "));
    query.bind(QStringLiteral("fjbh"), m_fjbh);
    if (!query.exec(error) || !query.next())
        return std::nullopt;
    return Decimal::fromVariant(query.value(QStringLiteral("yj")));
}

std::optional<std::pair<QDate, QDate>> LeaseFacts::reservationDates(QString *error) const
{
    if (error)
        error->clear();
    Query query(m_server, QStringLiteral("select ksrq, jsrq from zf_ydb where fjbh= :fjbh   "));
    query.bind(QStringLiteral("fjbh"), m_fjbh);
    if (!query.exec(error) || !query.next())
        return std::nullopt;
    return std::pair(textformat::toDate(query.value(QStringLiteral("ksrq"))),
                     textformat::toDate(query.value(QStringLiteral("jsrq"))));
}

std::optional<int> LeaseFacts::pendingCheckOutLines(QString *error) const
{
    QString reason;
    // Counts the lines in zf_fjsfmxlsb marked CheckOutMark that are still pending for the room.
    const QVariant count = scalar(
        m_server, QStringLiteral("select count(*) as expr1001 from zf_fjsfmxlsb where fjbh= :fjbh and tzbz= :tzbz "),
        {{QStringLiteral("fjbh"), m_fjbh}, {QStringLiteral("tzbz"), CheckOutMark}}, &reason);
    if (!reason.isEmpty()) {
        fail(error, reason);
        return std::nullopt;
    }
    return count.toInt();
}

QString LeaseFacts::roomChangedMessage(const QString &fjbh, const QString &action)
{
    return tr("房间%1已被其他工作站改动，本次%2没有保存！").arg(fjbh, action);
}

bool LeaseFacts::requireStillLet(const QDate &end, int ownCheckOutLines, const QString &action, QString *error) const
{
    // The room is locked before it is read again, so the checks below see the row as it stands
    // under the lock. Any result other than RoomLock::Locked stops here.
    if (lockRoom(m_server, m_fjbh, error) != RoomLock::Locked)
        return false;
    const std::optional<LeaseRoom> now = room(error);
    if (!now)
        return false;
    const std::optional<int> checkOutLines = pendingCheckOutLines(error);
    if (!checkOutLines)
        return false;
    // Any one of three changes refuses the save: the status is no longer RoomLet, the end date has
    // moved, or there are more pending check-out lines than this workstation wrote. For example,
    // with ownCheckOutLines 2 and 3 on the server, the save is refused.
    if (now->fjzt != RoomLet || now->dqrq != end || *checkOutLines > ownCheckOutLines)
        return fail(error, roomChangedMessage(m_fjbh, action));
    return true;
}

} // namespace billing
