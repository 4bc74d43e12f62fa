/*
 * Serves the charges window's reads for the one room fixed at construction: item names and prices,
 * floor area, tenant, the last meter reading, the recent mean consumption and the lease tab's room
 * and reservation values. The settled-list methods run no query; they return Statements that the
 * caller executes, and settledOf builds their shared where clause. lettingHolds is static and runs
 * inside the caller's server transaction, where the room lock holds until commit. deleteDocument
 * is the only write, removing one document's lines and summary with an audit entry in its own
 * transaction.
 */
#include "billing/roomcharges.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/refusal.h"
#include "data/roomlock.h"
#include "data/textformat.h"

namespace billing {
namespace {

// Reads the column as a Decimal and ignores the ok flag that floorArea checks.
Decimal amountOf(const Query &query, const char *column)
{
    return Decimal::fromVariant(query.value(QLatin1String(column)));
}

} // namespace

RoomCharges::RoomCharges(QSqlDatabase server, QString fjbh) : m_db(std::move(server)), m_fjbh(std::move(fjbh)) {}

std::optional<QStringList> RoomCharges::itemNames(QString *error) const
{
    // Distinct, so a name stored in several rows is offered once, in name order.
    Query query(m_db, QStringLiteral("select distinct sfmc from zf_sfxmb order by sfmc "));
    if (!query.exec(error))
        return std::nullopt;
    QStringList names;
    while (query.next())
        names << query.text(QStringLiteral("sfmc"));
    return names;
}

std::optional<ChargeItem> RoomCharges::item(const QString &sfmc, QString *error) const
{
    // Uses the first row of that name. No row and a failed exec both give nothing and differ only
    // in error.
    Query query(m_db, QStringLiteral("select * from zf_sfxmb  where sfmc= :sfmc  "));
    query.bind(QStringLiteral("sfmc"), sfmc);
    if (!query.exec(error) || !query.next())
        return std::nullopt;
    return ChargeItem{query.text(QStringLiteral("sfmc")), query.text(QStringLiteral("sflx")), amountOf(query, "dj")};
}

std::optional<Decimal> RoomCharges::floorArea() const
{
    Query query(m_db, QStringLiteral("select fjmj from zf_fjb where fjbh= :fjbh "));
    query.bind(QStringLiteral("fjbh"), m_fjbh);
    // Takes no error: a failed read, a missing room and an area that is not a number all give
    // nothing.
    if (!query.exec() || !query.next())
        return std::nullopt;
    bool ok = false;
    const Decimal area = Decimal::fromVariant(query.value(QStringLiteral("fjmj")), &ok);
    if (!ok)
        return std::nullopt;
    return area;
}

std::optional<QString> RoomCharges::tenantName(QString *error) const
{
    Query query(m_db, QStringLiteral("select fkxm from zf_fjb where fjbh= :fjbh "));
    query.bind(QStringLiteral("fjbh"), m_fjbh);
    if (!query.exec(error))
        return std::nullopt;
    // A missing room row gives an empty name; nothing means the read itself failed.
    return query.next() ? query.text(QStringLiteral("fkxm")) : QString();
}

std::optional<LastReading> RoomCharges::lastReading(const QString &kind, int year, QString *error) const
{
    // bcdbsl for electricity, bcsbsl otherwise; any kind other than Electricity is read as water.
    const QString readingColumn = kind == Electricity ? QStringLiteral("bcdbsl") : QStringLiteral("bcsbsl");
    // First asks whether the room has a settled line of the kind at all, in any year.
    Query any(m_db, QStringLiteral("select max(iid) as expr1000 from zf_fjsfmxb where fjbh= :fjbh and Sflx= :Sflx "));
    any.bind(QStringLiteral("fjbh"), m_fjbh).bind(QStringLiteral("Sflx"), kind);
    if (!any.exec(error) || !any.next())
        return std::nullopt;
    // With none, the start is the room row's dbds or sbds and there is no price; a missing room
    // row leaves both fields empty.
    if (any.isNull(QStringLiteral("expr1000"))) {
        Query room(m_db, QStringLiteral("select %1 from zf_fjb where fjbh= :fjbh ")
                             .arg(kind == Electricity ? QStringLiteral("dbds") : QStringLiteral("sbds")));
        room.bind(QStringLiteral("fjbh"), m_fjbh);
        if (!room.exec(error))
            return std::nullopt;
        LastReading last;
        if (room.next())
            last.reading = Decimal::fromVariant(room.raw().value(0));
        return last;
    }
    // The most recently settled line of the kind whose period lies in the year or before.
    Query latest(m_db, QStringLiteral("select %1, dj from zf_fjsfmxb where fjbh= :fjbh and Sflx= :Sflx and nf<= :nf "
                                      "order by iid desc limit 1")
                           .arg(readingColumn));
    latest.bind(QStringLiteral("fjbh"), m_fjbh).bind(QStringLiteral("Sflx"), kind).bind(QStringLiteral("nf"), year);
    if (!latest.exec(error))
        return std::nullopt;
    LastReading last;
    // Lines exist but none with nf up to the year: both fields stay empty.
    if (latest.next()) {
        last.reading = Decimal::fromVariant(latest.value(readingColumn));
        last.price = amountOf(latest, "dj");
    }
    return last;
}

std::optional<RoomCharges::Average> RoomCharges::recentConsumption(const QString &kind, QString *error) const
{
    // The newest RecentPeriods lines by iid, whatever their year.
    Query query(m_db, QStringLiteral("select sl from zf_fjsfmxb where fjbh= :fjbh and Sflx= :Sflx "
                                     "order by iid desc limit %1")
                          .arg(RecentPeriods));
    query.bind(QStringLiteral("fjbh"), m_fjbh).bind(QStringLiteral("Sflx"), kind);
    if (!query.exec(error))
        return std::nullopt;
    QList<Decimal> consumptions;
    while (query.next())
        consumptions << amountOf(query, "sl");
    // No lines give nothing through averageOf.
    return averageOf(consumptions);
}

std::optional<RoomCharges::Average> RoomCharges::averageOf(const QList<Decimal> &consumptions)
{
    // The sum is kept as an optional, so a total the addition cannot keep becomes nothing and the
    // whole average with it.
    std::optional<Decimal> sum = Decimal();
    for (const Decimal &consumption : consumptions)
        sum = sum + std::optional(consumption);
    if (consumptions.isEmpty() || !sum)
        return std::nullopt;
    Average average;
    average.periods = int(consumptions.size());
    average.sum = *sum;
    // The mean only for the question's text; the comparison itself stays exact (consumption × n > 3 × sum).
    average.mean = Decimal::fromMillionths(sum->millionths() / average.periods).value_or(Decimal());
    return average;
}

std::optional<LeaseInfo> RoomCharges::leaseInfo(QString *error) const
{
    Query room(m_db, QStringLiteral("select * from zf_fjb where fjbh= :fjbh "));
    room.bind(QStringLiteral("fjbh"), m_fjbh);
    if (!room.exec(error))
        return std::nullopt;
    LeaseInfo info;
    // A missing room row leaves every room field at its default, and the reservation is still
    // read.
    if (room.next()) {
        info.fjbh = room.text(QStringLiteral("fjbh"));
        info.fjmc = room.text(QStringLiteral("fjmc"));
        info.fkxm = room.text(QStringLiteral("fkxm"));
        info.bzsm = room.text(QStringLiteral("bzsm"));
        // czlx 是 means rent by month and also picks the price column: yzjg by month, rzjg by day.
        info.byMonth = room.text(QStringLiteral("czlx")) == QStringLiteral("是");
        info.price = amountOf(room, info.byMonth ? "yzjg" : "rzjg");
        info.rs = room.number(QStringLiteral("rs"));
        info.zqts = room.number(QStringLiteral("zqts"));
        info.ksrq = textformat::toDate(room.value(QStringLiteral("ksrq")));
        info.dqrq = textformat::toDate(room.value(QStringLiteral("dqrq")));
        info.dbds = amountOf(room, "dbds");
        info.sbds = amountOf(room, "sbds");
    }
    Query reservation(m_db, QStringLiteral("select * from zf_ydb where fjbh= :fjbh   "));
    reservation.bind(QStringLiteral("fjbh"), m_fjbh);
    if (!reservation.exec(error))
        return std::nullopt;
    // Only the first reservation row counts; without one the deposit keeps its default.
    if (reservation.next())
        info.reservationDeposit = amountOf(reservation, "yj");
    return info;
}

// Given days, the SQL reads "… where sfrq>= :rq0 and sfrq<= :rq1 and fjbh= :fjbh and fkiid= :fkiid
// " plus the order. The room and tenant conditions always come last, so the date part ends with
// "and".
Statement RoomCharges::settledOf(const QString &select, int fkiid, const std::optional<SettledDays> &days,
                                 const QString &order) const
{
    Statement statement{select + QStringLiteral(" where "),
                        {{QStringLiteral("fjbh"), m_fjbh}, {QStringLiteral("fkiid"), fkiid}}};
    // Both ends are included, compared on sfrq.
    if (days) {
        statement.sql += QStringLiteral("sfrq>= :rq0 and sfrq<= :rq1 and ");
        statement.params.insert(QStringLiteral("rq0"), days->from);
        statement.params.insert(QStringLiteral("rq1"), days->to);
    }
    statement.sql += QStringLiteral("fjbh= :fjbh and fkiid= :fkiid ") + order;
    return statement;
}

Statement RoomCharges::settledLines(int fkiid, const std::optional<SettledDays> &days) const
{
    // In settlement order, by iid.
    return settledOf(QStringLiteral("select * from zf_fjsfmxb"), fkiid, days, QStringLiteral("order by iid "));
}

std::optional<LinesTotal> RoomCharges::settledTotal(int fkiid, const std::optional<SettledDays> &days,
                                                    QString *error) const
{
    // The same conditions with no order, summing ssje; readLinesTotal runs it.
    return readLinesTotal(
        m_db, settledOf(QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfmxb"), fkiid, days, QString()), error);
}

Statement RoomCharges::settledMeterLines(const QString &kind, std::optional<int> year, std::optional<int> month,
                                         int fkiid) const
{
    // Like settledOf, but filtered on kind, then year nf and month yf when given, with the tenant
    // last.
    Statement statement{QStringLiteral("select * from zf_fjsfmxb where fjbh= :fjbh and sflx= :sflx  "),
                        {{QStringLiteral("fjbh"), m_fjbh}, {QStringLiteral("sflx"), kind}}};
    if (year) {
        statement.sql += QStringLiteral(" and nf= :nf ");
        statement.params.insert(QStringLiteral("nf"), *year);
    }
    if (month) {
        statement.sql += QStringLiteral(" and yf= :yf ");
        statement.params.insert(QStringLiteral("yf"), *month);
    }
    statement.sql += QStringLiteral(" and fkiid= :fkiid ");
    statement.params.insert(QStringLiteral("fkiid"), fkiid);
    // Lines of one month keep the order they were settled in.
    statement.sql += QStringLiteral(" order by  yf, iid ");
    return statement;
}

bool RoomCharges::lettingHolds(const QSqlDatabase &server, const QString &fjbh, int fkiid, QString *error, bool *gone)
{
    // A null gone is pointed at a local, so the body can write through it unconditionally.
    bool ignored = false;
    if (!gone)
        gone = &ignored;
    *gone = false;
    QString reason;
    // A lock failure leaves gone false, being a failed read; no such room counts as a letting that
    // is gone.
    switch (lockRoom(server, fjbh, &reason)) {
    case RoomLock::Failed:
        return fail(error, reason);
    case RoomLock::NoSuchRoom:
        *gone = true;
        return fail(error, lettingGoneMessage(fjbh));
    case RoomLock::Locked:
        break;
    }
    // Read only once the lock is held, inside the caller's transaction.
    Query room(server, QStringLiteral("select fjzt, fkiid from zf_fjb where fjbh= :fjbh "));
    room.bind(QStringLiteral("fjbh"), fjbh);
    if (!room.exec(error))
        return false;
    // A cancelled letting leaves the tenant's key in the row; the state tells.
    *gone = !room.next() || room.text(QStringLiteral("fjzt")).trimmed() == QStringLiteral("空闲") ||
            room.number(QStringLiteral("fkiid")) != fkiid;
    // True when the letting holds; otherwise the gone message goes out through fail.
    return !*gone || fail(error, lettingGoneMessage(fjbh));
}

QString RoomCharges::lettingGoneMessage(const QString &fjbh)
{
    return tr("房间%1已不再出租给这位房客（出租已取消、已退租或已换了房客），收费没有保存！").arg(fjbh);
}

QString RoomCharges::deleteDocumentQuestion(const QString &fjbh, const QString &fjmc, const QString &zdlsh)
{
    // Pieced together from separately translated fragments around the room number, the name and
    // the document number.
    return tr("您确定要删除房间号为") + fjbh + tr("名称为 ") + fjmc + tr(";自动流水号 ") + zdlsh + tr("的记录吗？");
}

QString RoomCharges::notAdminMessage()
{
    return tr("您不是ADMIN用户，不能使用本功能！");
}

bool RoomCharges::deleteDocument(const QString &zdlsh, QString *error) const
{
    // Everything below runs in this one transaction, committed only after both deletes and the
    // audit write succeed.
    Transaction transaction(m_db);
    const QVariantMap keys{{QStringLiteral("zdlsh"), zdlsh}, {QStringLiteral("fjbh"), m_fjbh}};
    Query summary(m_db, QStringLiteral("select * from zf_fjsfhzb where zdlsh= :zdlsh and fjbh= :fjbh  "));
    summary.bind(QStringLiteral("zdlsh"), zdlsh).bind(QStringLiteral("fjbh"), m_fjbh);
    if (!summary.exec(error))
        return false;
    // The summary is read before deletion so the audit text keeps its sgdh, tenant, amounts, date
    // and operator. A missing summary leaves them out.
    QString details;
    if (summary.next()) {
        details =
            tr("手工单号：%1；房客：%2；应收金额：%3；折扣金额：%4；实收金额：%5；结算日期：%6；操作员：%7")
                .arg(summary.text(QStringLiteral("sgdh")), summary.text(QStringLiteral("fkxm")),
                     amountOf(summary, "ysfje").toString(), amountOf(summary, "zkje").toString(),
                     amountOf(summary, "ssje").toString(), textformat::date(summary.value(QStringLiteral("jzrq"))),
                     summary.text(QStringLiteral("czy")));
    }
    // The lines are counted before they go; an invalid result is treated as a failed read.
    const QVariant lines = scalar(
        m_db, QStringLiteral("select count(*) from zf_fjsfmxb where zdlsh= :zdlsh and fjbh= :fjbh "), keys, error);
    if (!lines.isValid())
        return false;
    // For three lines the text ends with "；明细3条".
    details += tr("；明细%1条").arg(lines.toInt());
    AuditEntry entry = auditEntry(tr("删除整张收费单据"), m_fjbh, details);
    entry.zdlsh = zdlsh;
    // Lines before summary, then the audit entry, then the commit; the chain stops at the first
    // failure and never commits.
    return execute(m_db, QStringLiteral("delete from zf_fjsfmxb where zdlsh= :zdlsh and fjbh= :fjbh  "), keys, error) &&
           execute(m_db, QStringLiteral("delete from zf_fjsfhzb where zdlsh= :zdlsh and fjbh= :fjbh  "), keys, error) &&
           writeAudit(m_db, entry, error) && transaction.commit(error);
}

} // namespace billing
