/*
 * Turns a MeterFilter into conditions on zf_fjsfmxb. lines and total both start from conditions,
 * so the listed lines and their sum always share one filter.
 */
#include "reports/meterquery.h"

#include "reports/querytotals.h"

namespace reports {

Conditions MeterFilter::conditions() const
{
    Conditions conditions;
    conditions.beginsWithAny({QStringLiteral("fjbh"), QStringLiteral("fjmc")}, room);
    if (!tenant.isEmpty())
        conditions.add(QStringLiteral("fkxm= :fkxm"), {{QStringLiteral("fkxm"), tenant}});
    // Year and month are tested for presence, not value, so a given 0 still filters, matching
    // lines saved without a period.
    if (year)
        conditions.add(QStringLiteral("nf= :nf"), {{QStringLiteral("nf"), *year}});
    if (month)
        conditions.add(QStringLiteral("yf= :yf"), {{QStringLiteral("yf"), *month}});
    // The charge name is always filtered: electricity unless water is set.
    conditions.add(QStringLiteral("fymc= :fymc"), {{QStringLiteral("fymc"), water ? Water : Electricity}});
    return conditions;
}

Statement MeterFilter::lines() const
{
    return conditions().statement(QStringLiteral("select * from zf_fjsfmxb"),
                                  QStringLiteral(" order by fjbh, nf, yf, iid"));
}

Statement MeterFilter::total() const
{
    return conditions().statement(QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfmxb"));
}

} // namespace reports
