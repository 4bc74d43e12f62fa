/*
 * Builds the SQL statements that list and total settled charge documents and settled lines from a
 * ChargeFilter. Conditions common to both are room, tenant and a date range, and lines add period
 * and item name. readTotals runs a totals statement and reads its aliases back, and
 * chargeItemNames lists the charge items.
 */
#include "reports/chargequeries.h"

#include "data/conditions.h"

namespace reports::chargequeries {
namespace {

// Rows without a period sort first, and iid last breaks every remaining tie.
const QString Order = QStringLiteral(" order by fjbh, nf nulls first, yf nulls first, iid");
// Each statement appends its own table name; readTotals reads back these aliases.
const QString Totals = QStringLiteral("select count(*) as expr1000, sum(ysfje) as expr1002, sum(zkje) as zkje, "
                                      "sum(ssje) as expr1001 from ");

// A period of 0 means "none": 0 as typed at the charge, or null on rent lines.
void addPeriod(Conditions &conditions, const QString &column, const std::optional<int> &value)
{
    // An unset value adds nothing, and 0 matches both 0 and null. Any other value is bound under
    // the column's own name: for example, a month of 3 gives "yf = :yf" with yf bound to 3.
    if (!value)
        return;
    if (*value == 0)
        conditions.add(QStringLiteral("(%1 = 0 or %1 is null)").arg(column));
    else
        conditions.add(QStringLiteral("%1 = :%1").arg(column), {{column, *value}});
}

void addEquals(Conditions &conditions, const QString &column, const QString &text)
{
    // Empty text adds no condition.
    if (!text.isEmpty())
        conditions.add(QStringLiteral("%1 = :%1").arg(column), {{column, text}});
}

Conditions common(const ChargeFilter &filter, const QString &dateColumn)
{
    Conditions conditions;
    // The room text is matched against the beginning of either fjbh or fjmc.
    conditions.beginsWithAny({QStringLiteral("fjbh"), QStringLiteral("fjmc")}, filter.room);
    addEquals(conditions, QStringLiteral("fkxm"), filter.tenant);
    conditions.from(dateColumn, QStringLiteral("rq0"), filter.from)
        .until(dateColumn, QStringLiteral("rq1"), filter.until);
    return conditions;
}

Conditions documentConditions(const ChargeFilter &filter)
{
    return common(filter, QStringLiteral("jzrq"));
}

Conditions lineConditions(const ChargeFilter &filter)
{
    Conditions conditions = common(filter, QStringLiteral("sfrq"));
    addPeriod(conditions, QStringLiteral("nf"), filter.year);
    addPeriod(conditions, QStringLiteral("yf"), filter.month);
    addEquals(conditions, QStringLiteral("fymc"), filter.item);
    return conditions;
}

} // namespace

Statement documents(const ChargeFilter &filter)
{
    return documentConditions(filter).statement(QStringLiteral("select * from zf_fjsfhzb"), Order);
}

Statement documentTotals(const ChargeFilter &filter)
{
    return documentConditions(filter).statement(Totals + QStringLiteral("zf_fjsfhzb"));
}

Statement lines(const ChargeFilter &filter)
{
    return lineConditions(filter).statement(QStringLiteral("select * from zf_fjsfmxb"), Order);
}

Statement lineTotals(const ChargeFilter &filter)
{
    return lineConditions(filter).statement(Totals + QStringLiteral("zf_fjsfmxb"));
}

Statement linesOfDocument(const QString &zdlsh, const QString &fjbh)
{
    Conditions conditions;
    // zdlsh goes through addEquals, so empty text after notNull adds no zdlsh condition, while
    // fjbh is always bound.
    addEquals(conditions, QStringLiteral("zdlsh"), notNull(zdlsh));
    conditions.add(QStringLiteral("fjbh = :fjbh"), {{QStringLiteral("fjbh"), notNull(fjbh)}});
    return conditions.statement(QStringLiteral("select * from zf_fjsfmxb"), Order);
}

std::optional<ChargeTotals> readTotals(const QSqlDatabase &db, const Statement &totals, QString *error)
{
    Query query(db, totals.sql);
    query.bind(totals.params);
    // A failed statement or one that returns no row both give nothing, with the query's error
    // text.
    if (!query.exec() || !query.next()) {
        if (error)
            *error = query.errorText();
        return std::nullopt;
    }
    ChargeTotals result;
    result.rows = query.value(QStringLiteral("expr1000")).toLongLong();
    result.due = Decimal::fromVariant(query.value(QStringLiteral("expr1002")));
    result.discount = Decimal::fromVariant(query.value(QStringLiteral("zkje")));
    result.received = Decimal::fromVariant(query.value(QStringLiteral("expr1001")));
    return result;
}

QStringList chargeItemNames(const QSqlDatabase &db)
{
    Query query(db, QStringLiteral("select sfmc from zf_sfxmb order by iid"));
    QStringList names;
    // A failed query returns an empty list, the same as a table with no items.
    if (!query.exec())
        return names;
    while (query.next())
        names << query.text(QStringLiteral("sfmc"));
    return names;
}

} // namespace reports::chargequeries
