/*
 * Builds the day-end report of one operator and day from the server. read stores the operator and
 * day, then calls readDocuments and, only if that succeeds, readItems. readDocuments lists the
 * summary rows settled by that operator that day and totals their due, discount and received
 * amounts. readItems groups the detail lines of those same documents by charge name. Both
 * statements bind the same two parameters from keys, and a failed statement or an out-of-range sum
 * ends the read with nothing and the reason in error.
 */
#include "reports/dayend.h"

#include "data/query.h"

#include <algorithm>

namespace reports {

namespace {

// The two named parameters both statements share: czy is the operator and rq the day. They must
// match the :czy and :rq placeholders in each statement.
QVariantMap keys(const DayEnd &report)
{
    return {{QStringLiteral("czy"), report.czy}, {QStringLiteral("rq"), report.day}};
}

Decimal amount(const Query &query, const char *column)
{
    return Decimal::fromVariant(query.value(QLatin1String(column)));
}

// Sets the shared out-of-range message and returns false, so a caller can return it directly as
// its own failure.
bool outOfRange(QString *error)
{
    if (error)
        *error = DayEndQuery::tr("日结合计超出了可以计算的数值范围！");
    return false;
}

} // namespace

DayEndQuery::DayEndQuery(QSqlDatabase server) : m_server(std::move(server)) {}

// If readItems fails after readDocuments succeeded, the partly filled report is discarded.
std::optional<DayEnd> DayEndQuery::read(const QString &czy, const QDate &day, QString *error) const
{
    DayEnd report;
    report.czy = czy;
    report.day = day;
    if (!readDocuments(report, error) || !readItems(report, error))
        return std::nullopt;
    return report;
}

// A document is settled on the day of its summary row, by the operator it names.
bool DayEndQuery::readDocuments(DayEnd &report, QString *error) const
{
    Query query(m_server, QStringLiteral("select zdlsh, sgdh, fjbh, fjmc, fkxm, ysfje, zkje, ssje from zf_fjsfhzb "
                                         "where czy= :czy and jzrq= :rq order by iid"));
    query.bind(keys(report));
    if (!query.exec(error))
        return false;
    // The totals start at zero. Each is an optional because an empty result after an addition is
    // treated as a sum that left Decimal's range.
    std::optional<Decimal> due = Decimal(), discount = Decimal(), received = Decimal();
    while (query.next()) {
        DayEndDocument document{query.text(QStringLiteral("zdlsh")),
                                query.text(QStringLiteral("sgdh")),
                                query.text(QStringLiteral("fjbh")),
                                query.text(QStringLiteral("fjmc")),
                                query.text(QStringLiteral("fkxm")),
                                amount(query, "ysfje"),
                                amount(query, "zkje"),
                                amount(query, "ssje")};
        due = due + document.due;
        discount = discount + document.discount;
        received = received + document.received;
        // One sum out of range abandons the whole report, including the documents already listed.
        if (!due || !discount || !received)
            return outOfRange(error);
        // Documents keep the iid order of their summary rows.
        report.documents << document;
    }
    report.due = *due;
    report.discount = *discount;
    report.received = *received;
    return true;
}

// The lines of exactly those documents, whatever day each line was entered.
bool DayEndQuery::readItems(DayEnd &report, QString *error) const
{
    // Joining on both room number and document serial limits the lines to the documents that this
    // operator summarised on this day. The lines' own dates are not checked.
    Query query(m_server, QStringLiteral("select d.fymc, count(*) as expr1001, sum(d.ssje) as expr1002 "
                                         "from zf_fjsfmxb d join zf_fjsfhzb h on h.fjbh = d.fjbh and "
                                         "h.zdlsh = d.zdlsh where h.czy= :czy and h.jzrq= :rq "
                                         "group by d.fymc"));
    query.bind(keys(report));
    if (!query.exec(error))
        return false;
    while (query.next()) {
        bool ok = true;
        // The group sum is checked through ok because a sum over many lines can exceed what
        // Decimal holds.
        const Decimal sum = Decimal::fromVariant(query.value(QStringLiteral("expr1002")), &ok);
        if (!ok)
            return outOfRange(error);
        report.items << DayEndItem{query.text(QStringLiteral("fymc")), query.number(QStringLiteral("expr1001")), sum};
    }
    // In the order of the characters, the same on either engine whatever the server's collation.
    std::sort(report.items.begin(), report.items.end(),
              [](const DayEndItem &a, const DayEndItem &b) { return a.fymc < b.fymc; });
    return true;
}

// Returns every code in userk, sorted by the server. On failure it returns nothing, with the
// reason in error.
std::optional<QStringList> DayEndQuery::operators(QString *error) const
{
    Query query(m_server, QStringLiteral("select dm from userk order by dm"));
    if (!query.exec(error))
        return std::nullopt;
    QStringList codes;
    while (query.next())
        codes << query.text(QStringLiteral("dm"));
    return codes;
}

} // namespace reports
