/*
 * Builds the filters of the two arrears windows over the pending table, and carries out the
 * write-off of one unsettled document. The meter filter takes electricity or water lines, and the
 * other filter takes every remaining line. The write-off works in four steps: document() reads the
 * lines, question() shows them, and writeOff() re-reads them under a room lock, deleting them only
 * if they are unchanged. The deletion, its audit row and the commit happen in one immediate
 * transaction.
 */
#include "reports/arrears.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/roomlock.h"
#include "reports/meterquery.h"
#include "reports/querytotals.h"

namespace reports {

namespace {

const QString PendingTable = QStringLiteral("zf_fjsfmxlsb");
// Starts with a space, since it is appended straight after the table name; documentKeys binds both
// of its parameters.
const QString DocumentCondition = QStringLiteral(" where zdlsh= :zdlsh and fjbh= :fjbh");

QVariantMap documentKeys(const QString &zdlsh, const QString &fjbh)
{
    return {{QStringLiteral("zdlsh"), zdlsh}, {QStringLiteral("fjbh"), fjbh}};
}

} // namespace

Conditions MeterArrearsFilter::conditions() const
{
    Conditions conditions;
    conditions.beginsWith(QStringLiteral("fjbh"), room);
    // A year or month of 0 adds no condition, so a filter with both at 0 lists every period of the
    // room.
    if (year != 0)
        conditions.add(QStringLiteral("nf= :nf"), {{QStringLiteral("nf"), year}});
    if (month != 0)
        conditions.add(QStringLiteral("yf= :yf"), {{QStringLiteral("yf"), month}});
    conditions.add(QStringLiteral("sflx= :sflx"), {{QStringLiteral("sflx"), water ? Water : Electricity}});
    return conditions;
}

Statement MeterArrearsFilter::lines() const
{
    // Ordering by iid keeps the lines in the order they were entered.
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

QString ArrearsWriteOff::question(const QString &fjmc, const ArrearsDocument &document)
{
    QStringList lines;
    for (const ArrearsLine &line : document.lines)
        lines << QStringLiteral("%1 %2").arg(line.fymc, line.ssje.toString());
    const std::optional<Decimal> total = document.total();
    return tr("您确定要删除房间号为") + document.fjbh + tr("名称为 ") + fjmc + tr(";自动流水号 ") + document.zdlsh +
           tr("的记录吗？") +
           tr("\n这张单据的以下%1条未结算收费将全部删除：\n%2\n合计实收金额：%3")
               .arg(document.lines.size())
               .arg(lines.join(QLatin1Char('\n')), total ? total->toString() : tr("超出范围"));
}

QString ArrearsWriteOff::doneMessage()
{
    return tr("整张收费单据已删除成功！");
}

QString ArrearsWriteOff::goneMessage()
{
    return tr("这张收费单据已不在欠费中（已结算或已被删除），没有删除任何记录！");
}

QString ArrearsWriteOff::changedMessage()
{
    return tr("这张收费单据的未结算收费在您确认期间有了变动，没有删除任何记录，请重新查询后再删除！");
}

std::optional<Decimal> ArrearsDocument::total() const
{
    // Adds each line's ssje in turn; with no lines, the starting Decimal() comes back unchanged.
    std::optional<Decimal> sum = Decimal();
    for (const ArrearsLine &line : lines)
        sum = sum + line.ssje;
    return sum;
}

std::optional<ArrearsDocument> ArrearsWriteOff::document(const QString &zdlsh, const QString &fjbh,
                                                         QString *error) const
{
    Query lines(m_server, QStringLiteral("select fymc, ssje from ") + PendingTable + DocumentCondition +
                              QStringLiteral(" order by iid"));
    lines.bind(documentKeys(zdlsh, fjbh));
    if (!lines.exec(error))
        return std::nullopt;
    // An empty line list is a valid result and means the document is no longer unsettled; a failed
    // read returns nothing instead.
    ArrearsDocument document{zdlsh, fjbh, {}};
    while (lines.next())
        document.lines << ArrearsLine{lines.text(QStringLiteral("fymc")),
                                      Decimal::fromVariant(lines.value(QStringLiteral("ssje")))};
    return document;
}

std::optional<int> ArrearsWriteOff::writeOff(const ArrearsDocument &asked, QString *error) const
{
    // Settlement holds the room row while it moves the lines, so the two take turns.
    Transaction transaction(m_server, Transaction::Mode::Immediate);
    // The room lock comes before the re-read, so the lines compared below are the ones the delete
    // then removes.
    if (lockRoom(m_server, asked.fjbh, error) == RoomLock::Failed)
        return std::nullopt;
    const std::optional<ArrearsDocument> current = document(asked.zdlsh, asked.fjbh, error);
    if (!current)
        return std::nullopt;
    // 0 tells the caller nothing was left to delete, and it then shows goneMessage().
    if (current->lines.isEmpty())
        return 0;
    // Names and amounts are compared line by line in iid order, so any line added, removed or
    // changed stops the write-off.
    if (current->lines != asked.lines) {
        fail(error, changedMessage());
        return std::nullopt;
    }
    const QVariantMap keys = documentKeys(asked.zdlsh, asked.fjbh);
    // The sums are read before the delete, since the audit text reports the amounts due and
    // charged that go.
    const std::optional<QList<Decimal>> sums =
        readSums(m_server,
                 {QStringLiteral("select sum(ysfje) as expr1001, sum(ssje) as expr1002 from ") + PendingTable +
                      DocumentCondition,
                  keys},
                 {QStringLiteral("expr1001"), QStringLiteral("expr1002")}, error);
    if (!sums)
        return std::nullopt;
    const int lines = int(current->lines.size());
    AuditEntry entry = auditEntry(tr("删除欠费"), asked.fjbh,
                                  tr("未结算收费记录%1条，应收金额%2，实收金额%3")
                                      .arg(lines)
                                      .arg(sums->at(0).toString(), sums->at(1).toString()));
    entry.zdlsh = asked.zdlsh;
    // Short-circuits on the first failure, so on any failure commit() is never reached.
    if (!execute(m_server, QStringLiteral("delete from ") + PendingTable + DocumentCondition, keys, error) ||
        !writeAudit(m_server, entry, error) || !transaction.commit(error))
        return std::nullopt;
    return lines;
}

} // namespace reports
