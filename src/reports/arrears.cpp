#include "reports/arrears.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/roomlock.h"
#include "reports/meterquery.h"
#include "reports/querytotals.h"

namespace reports {

namespace {
const QString PendingTable = QStringLiteral("zf_fjsfmxlsb");
}

Conditions MeterArrearsFilter::conditions() const
{
    Conditions conditions;
    conditions.beginsWith(QStringLiteral("fjbh"), room);
    if (year != 0)
        conditions.add(QStringLiteral("nf= :nf"), {{QStringLiteral("nf"), year}});
    if (month != 0)
        conditions.add(QStringLiteral("yf= :yf"), {{QStringLiteral("yf"), month}});
    conditions.add(QStringLiteral("sflx= :sflx"), {{QStringLiteral("sflx"), water ? Water : Electricity}});
    return conditions;
}

Statement MeterArrearsFilter::lines() const
{
    return conditions().statement(QStringLiteral("select * from zf_fjsfmxlsb"), QStringLiteral(" order by iid"));
}

Statement MeterArrearsFilter::totals() const
{
    return conditions().statement(
        QStringLiteral("select sum(ysfje) as expr1001, sum(ssje) as expr1002 from zf_fjsfmxlsb"));
}

Conditions OtherArrearsFilter::conditions() const
{
    Conditions conditions;
    conditions.beginsWith(QStringLiteral("fjbh"), room);
    // A line whose kind was never set belongs here as well.
    conditions.add(QStringLiteral("coalesce(sflx, '')<> :sflx1 and coalesce(sflx, '')<> :sflx2"),
                   {{QStringLiteral("sflx1"), Electricity}, {QStringLiteral("sflx2"), Water}});
    conditions.from(QStringLiteral("jzrq"), QStringLiteral("rq0"), from);
    conditions.until(QStringLiteral("jzrq"), QStringLiteral("rq1"), until);
    return conditions;
}

Statement OtherArrearsFilter::lines() const
{
    return conditions().statement(QStringLiteral("select * from zf_fjsfmxlsb"), QStringLiteral(" order by iid"));
}

Statement OtherArrearsFilter::total() const
{
    return conditions().statement(QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfmxlsb"));
}

ArrearsWriteOff::ArrearsWriteOff(QSqlDatabase server) : m_server(std::move(server)) {}

QString ArrearsWriteOff::notAdminMessage()
{
    return tr("您不是ADMIN用户，不能使用本功能！");
}

QString ArrearsWriteOff::question(const QString &fjbh, const QString &fjmc, const QString &zdlsh)
{
    return tr("您确定要删除房间号为") + fjbh + tr("名称为 ") + fjmc + tr(";自动流水号 ") + zdlsh + tr("的记录吗？");
}

QString ArrearsWriteOff::doneMessage()
{
    return tr("整张收费单据已删除成功！");
}

QString ArrearsWriteOff::goneMessage()
{
    return tr("这张收费单据已不在欠费中（已结算或已被删除），没有删除任何记录！");
}

std::optional<int> ArrearsWriteOff::writeOff(const QString &zdlsh, const QString &fjbh, QString *error) const
{
    const QVariantMap document{{QStringLiteral("zdlsh"), zdlsh}, {QStringLiteral("fjbh"), fjbh}};
    const QString where = QStringLiteral(" where zdlsh= :zdlsh and fjbh= :fjbh");
    // Settlement holds the room row while it moves the lines, so the two take turns.
    Transaction transaction(m_server, Transaction::Mode::Immediate);
    if (lockRoom(m_server, fjbh, error) == RoomLock::Failed)
        return std::nullopt;
    const std::optional<QList<Decimal>> sums =
        readSums(m_server,
                 {QStringLiteral("select count(*) as expr1000, sum(ysfje) as expr1001, sum(ssje) as expr1002 from ") +
                      PendingTable + where,
                  document},
                 {QStringLiteral("expr1000"), QStringLiteral("expr1001"), QStringLiteral("expr1002")}, error);
    if (!sums)
        return std::nullopt;
    const int lines = int(sums->at(0).millionths() / Decimal::Scale);
    if (lines == 0)
        return 0;
    AuditEntry entry = auditEntry(tr("删除欠费"), fjbh,
                                  tr("未结算收费记录%1条，应收金额%2，实收金额%3")
                                      .arg(lines)
                                      .arg(sums->at(1).toString(), sums->at(2).toString()));
    entry.zdlsh = zdlsh;
    if (!execute(m_server, QStringLiteral("delete from ") + PendingTable + where, document, error) ||
        !writeAudit(m_server, entry, error) || !transaction.commit(error))
        return std::nullopt;
    return lines;
}

} // namespace reports
