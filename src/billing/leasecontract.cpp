/*
 * Produces the text of a printed lease contract. fillContract puts values into the 【field】
 * placeholders of a template's HTML. LeaseContracts builds those values from one row of
 * zf_fjczbakb, then adds the office, room, tenant, rent and deposit in that order. A failed read
 * stops the chain and gives nothing, with the reason in error. A row that is simply missing leaves
 * its fields absent, and absent fields print as nothing.
 */
#include "billing/leasecontract.h"

#include "admin/receiptheader.h"
#include "billing/lease.h"
#include "billing/receipt.h"
#include "data/decimal.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/textformat.h"

#include <QRegularExpression>

namespace billing {
namespace {

// These are matched against the sflx and Fymc columns of charge lines to find the rent line and
// the deposit lines.
const QString RentKind = QStringLiteral("房租租金");
const QString DepositKind = QStringLiteral("押金");
// A lease is not let for longer than this many months; beyond it the term is stated in days.
constexpr int MostMonths = 1200;

// The months a lease by month from start would need to end on `end`; nothing when no count ends there.
std::optional<int> wholeMonths(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return std::nullopt;
    // Example: a start on the 1st and an end on the last day of the same month give months 0.
    // Count 1 then ends on that last day and matches. A start on the 15th and an end on the 14th
    // three months on give months 3, and count 3 matches.
    int months = (end.year() - start.year()) * 12 + end.month() - start.month();
    // The end falls in the month before the count's own month, or in it when the start's day is missing there.
    for (int count = qMax(1, months); count <= qMin(months + 1, MostMonths); ++count) {
        if (leaseEnd(start, count, LeaseUnit::ByMonth) == end)
            return count;
    }
    // A span that no count up to MostMonths ends on gives nothing, and the term is then stated in
    // days.
    return std::nullopt;
}

Decimal amountOf(const Query &query, const char *column)
{
    return Decimal::fromVariant(query.value(QLatin1String(column)));
}

} // namespace

const QStringList &contractFields()
{
    // Only names in this list are replaced by fillContract; any other bracketed text is left
    // alone.
    static const QStringList fields{
        QStringLiteral("出租方"),   QStringLiteral("房客姓名"), QStringLiteral("证件号码"), QStringLiteral("联系电话"),
        QStringLiteral("房间编号"), QStringLiteral("房间名称"), QStringLiteral("房间面积"), QStringLiteral("住户人数"),
        QStringLiteral("租期起止"), QStringLiteral("起租日期"), QStringLiteral("到期日期"), QStringLiteral("租期"),
        QStringLiteral("租金"),     QStringLiteral("租金大写"), QStringLiteral("租金单价"), QStringLiteral("押金"),
        QStringLiteral("押金大写"), QStringLiteral("付款方式"), QStringLiteral("签约日期")};
    return fields;
}

QString contractPlaceholder(const QString &field)
{
    // Example: 租金 becomes 【租金】.
    return QStringLiteral("【") + field + QStringLiteral("】");
}

QString fillContract(const QString &templateHtml, const ContractValues &values)
{
    // The name is 1 to 20 characters, with no brackets and no angle brackets. A placeholder split
    // by an HTML tag therefore never matches, and a match cannot run across two placeholders.
    static const QRegularExpression placeholder(QStringLiteral("【([^【】<>]{1,20})】"));
    QString filled;
    filled.reserve(templateHtml.size());
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(templateHtml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString field = match.captured(1);
        // An unknown name is skipped without moving from, so its text is copied as typed with the
        // next stretch.
        if (!contractFields().contains(field))
            continue;
        filled += QStringView(templateHtml).mid(from, match.capturedStart() - from);
        // A field missing from values yields an empty QString from QHash::value and prints
        // nothing. Escaping keeps a value holding < or & from breaking the HTML.
        filled += values.value(field).toHtmlEscaped();
        from = match.capturedEnd();
    }
    // This copies the tail after the last replaced placeholder, or the whole template when nothing
    // was replaced.
    filled += QStringView(templateHtml).mid(from);
    return filled;
}

QString leaseTermText(const QDate &start, const QDate &end)
{
    // Whole months win over days: the 15th to the 14th three months on gives "3个月", and the 15th
    // to the 20th gives "6天".
    if (const std::optional<int> months = wholeMonths(start, end))
        return QCoreApplication::translate("LeaseContracts", "%1个月").arg(*months);
    const int days = leaseDays(start, end);
    // An end before the start gives 0 days or fewer and an empty text.
    return days > 0 ? QCoreApplication::translate("LeaseContracts", "%1天").arg(days) : QString();
}

LeaseContracts::LeaseContracts(QSqlDatabase server) : m_db(server) {}

std::optional<ContractValues> LeaseContracts::forLatestLease(const QString &fjbh, int fkiid, QString *error) const
{
    QString reason;
    // The highest iid is taken as the tenant's newest row for the room. A failed read fills
    // reason, while no matching row gives a null max.
    const QVariant iid =
        scalar(m_db, QStringLiteral("select max(iid) as expr1001 from zf_fjczbakb where fjbh= :fjbh and fkiid= :fkiid"),
               {{QStringLiteral("fjbh"), fjbh}, {QStringLiteral("fkiid"), fkiid}}, &reason);
    if (!reason.isEmpty()) {
        fail(error, reason);
        return std::nullopt;
    }
    if (iid.isNull()) {
        fail(error, tr("房间%1没有这位房客的出租记录。").arg(fjbh));
        return std::nullopt;
    }
    return forHistoryRow(iid.toInt(), error);
}

std::optional<ContractValues> LeaseContracts::forHistoryRow(int iid, QString *error) const
{
    Query lease(m_db, QStringLiteral("select * from zf_fjczbakb where iid= :iid"));
    lease.bind(QStringLiteral("iid"), iid);
    if (!lease.exec(error))
        return std::nullopt;
    if (!lease.next()) {
        fail(error, tr("这条出租记录已不存在。"));
        return std::nullopt;
    }
    const QString fjbh = lease.text(QStringLiteral("fjbh"));
    const int fkiid = lease.number(QStringLiteral("fkiid"));
    const QDate start = textformat::toDate(lease.value(QStringLiteral("ksrq")));
    const QDate end = textformat::toDate(lease.value(QStringLiteral("dqrq")));
    ContractValues values{
        {QStringLiteral("房客姓名"), lease.text(QStringLiteral("fkxm"))},
        {QStringLiteral("房间编号"), fjbh},
        {QStringLiteral("房间名称"), lease.text(QStringLiteral("fjmc"))},
        {QStringLiteral("住户人数"), lease.isNull(QStringLiteral("rs")) ? QString() : lease.text(QStringLiteral("rs"))},
        {QStringLiteral("起租日期"), textformat::date(start)},
        {QStringLiteral("到期日期"), textformat::date(end)},
        {QStringLiteral("租期"), leaseTermText(start, end)},
        // Until the rent line says when the lease was written.
        {QStringLiteral("签约日期"), textformat::date(start)},
    };
    // With either date invalid, 租期起止 is left absent and prints nothing.
    if (start.isValid() && end.isValid())
        values.insert(QStringLiteral("租期起止"), tr("%1至%2").arg(textformat::date(start), textformat::date(end)));
    // The || chain stops at the first step that fails; that step has already written the reason
    // into error.
    if (!addOffice(values, error) || !addRoom(values, fjbh, error) || !addTenant(values, fkiid, error) ||
        !addRent(values, fjbh, lease.text(QStringLiteral("zdlsh")), start, end, error) ||
        !addDeposit(values, fjbh, fkiid, end, error))
        return std::nullopt;
    return values;
}

bool LeaseContracts::addOffice(ContractValues &values, QString *error) const
{
    QString failure;
    // ReceiptHeader::read reports a failure only through its message, which stays empty on
    // success.
    const ReceiptHeader office = ReceiptHeader::read(m_db, &failure);
    if (!failure.isEmpty())
        return fail(error, failure);
    values.insert(QStringLiteral("出租方"), office.gsmc);
    return true;
}

bool LeaseContracts::addRoom(ContractValues &values, const QString &fjbh, QString *error) const
{
    Query room(m_db, QStringLiteral("select fjmj from zf_fjb where fjbh= :fjbh "));
    room.bind(QStringLiteral("fjbh"), fjbh);
    if (!room.exec(error))
        return false;
    // A missing room row or a null area leaves 房间面积 blank without failing.
    if (room.next() && !room.isNull(QStringLiteral("fjmj")))
        values.insert(QStringLiteral("房间面积"), textformat::amount(room.value(QStringLiteral("fjmj"))));
    return true;
}

bool LeaseContracts::addTenant(ContractValues &values, int fkiid, QString *error) const
{
    Query tenant(m_db, QStringLiteral("select zjhm, sjhm, dhhm from zf_fkxxb where iid= :iid "));
    tenant.bind(QStringLiteral("iid"), fkiid);
    if (!tenant.exec(error))
        return false;
    // A missing tenant row leaves the ID and phone fields blank without failing.
    if (!tenant.next())
        return true;
    values.insert(QStringLiteral("证件号码"), tenant.text(QStringLiteral("zjhm")).trimmed());
    // The mobile number reaches the tenant first; the other number where there is none.
    const QString mobile = tenant.text(QStringLiteral("sjhm")).trimmed();
    values.insert(QStringLiteral("联系电话"),
                  mobile.isEmpty() ? tenant.text(QStringLiteral("dhhm")).trimmed() : mobile);
    return true;
}

// The rent line the lease was written with (settled by now, or still pending on some workstation). A history row
// written before rows named their document has none: its rent is left blank.
bool LeaseContracts::addRent(ContractValues &values, const QString &fjbh, const QString &zdlsh, const QDate &start,
                             const QDate &end, QString *error) const
{
    if (zdlsh.isEmpty())
        return true;
    // zf_fjsfmxb is searched before zf_fjsfmxlsb. The first table with a rent line for the
    // document supplies every rent field, from its lowest-iid line.
    for (const char *table : {"zf_fjsfmxb", "zf_fjsfmxlsb"}) {
        Query line(m_db, QStringLiteral("select dj, sl, ssje, jzrq from %1 where fjbh= :fjbh and zdlsh= :zdlsh and "
                                        "sflx= :sflx order by iid")
                             .arg(QLatin1String(table)));
        line.bind(QStringLiteral("fjbh"), fjbh)
            .bind(QStringLiteral("zdlsh"), zdlsh)
            .bind(QStringLiteral("sflx"), RentKind);
        if (!line.exec(error))
            return false;
        if (!line.next())
            continue;
        const Decimal rent = amountOf(line, "ssje");
        const std::optional<int> months = wholeMonths(start, end);
        // By month only when the lease runs whole months and the line's sl equals that count.
        // Three whole months with sl 3 prints 元/月. A 90-day lease by day has sl 90, so it prints
        // 元/天.
        const bool byMonth = months && amountOf(line, "sl") == Decimal(*months);
        values.insert(QStringLiteral("租金"), textformat::amount(rent));
        values.insert(QStringLiteral("租金大写"), amountInCapitals(rent));
        values.insert(QStringLiteral("租金单价"),
                      textformat::amount(amountOf(line, "dj")) + (byMonth ? tr("元/月") : tr("元/天")));
        values.insert(QStringLiteral("付款方式"), byMonth ? tr("按月计租，本租期租金于签约时一次付清")
                                                          : tr("按天计租，本租期租金于签约时一次付清"));
        // A valid jzrq replaces the start date set earlier as 签约日期.
        const QDate written = textformat::toDate(line.value(QStringLiteral("jzrq")));
        if (written.isValid())
            values.insert(QStringLiteral("签约日期"), textformat::date(written));
        return true;
    }
    // With no rent line in either table, the rent fields stay blank and the contract is still
    // made.
    return true;
}

// The deposits the tenant paid for the room up to the lease's end, settled or still pending; refunds of an earlier
// check-out do not take them back, since the contract states what was paid for this lease.
bool LeaseContracts::addDeposit(ContractValues &values, const QString &fjbh, int fkiid, const QDate &end,
                                QString *error) const
{
    Decimal paid;
    // The deposit is printed only when at least one line was found, so a tenant without deposit
    // lines gets blank fields instead of a zero.
    bool any = false;
    for (const char *table : {"zf_fjsfmxb", "zf_fjsfmxlsb"}) {
        // Unlike the rent, both tables are summed. ssje > 0 leaves out refund lines, and jzrq <=
        // end leaves out deposits paid after this lease ended.
        Query lines(m_db, QStringLiteral("select ssje from %1 where fjbh= :fjbh and fkiid= :fkiid and Fymc= :fymc "
                                         "and ssje > 0 and jzrq <= :jzrq order by iid")
                              .arg(QLatin1String(table)));
        lines.bind(QStringLiteral("fjbh"), fjbh)
            .bind(QStringLiteral("fkiid"), fkiid)
            .bind(QStringLiteral("fymc"), DepositKind)
            .bind(QStringLiteral("jzrq"), end);
        if (!lines.exec(error))
            return false;
        while (lines.next()) {
            // The addition gives nothing when the sum leaves the range of Decimal, and that is
            // reported as a refusal.
            const std::optional<Decimal> sum = std::optional<Decimal>(paid) + amountOf(lines, "ssje");
            if (!sum)
                return fail(error, tr("房间%1的押金合计超出了金额的范围。").arg(fjbh));
            paid = *sum;
            any = true;
        }
    }
    if (any) {
        values.insert(QStringLiteral("押金"), textformat::amount(paid));
        values.insert(QStringLiteral("押金大写"), amountInCapitals(paid));
    }
    return true;
}

} // namespace billing
