/*
 * Builds the two rental list statements: each collects its conditions, then wraps them between a
 * fixed select and a fixed order clause.
 */
#include "reports/rentalqueries.h"

#include "data/conditions.h"
#include "reports/querytotals.h"

namespace reports {

Statement RentalQueries::situation(const QString &roomText, const QString &state)
{
    Conditions conditions;
    conditions.beginsWithAny({QStringLiteral("fjbh"), QStringLiteral("fjmc")}, roomText);
    // Any text other than the two room states filters the fjydzt column on Reserved instead, so an
    // unknown state lists the reserved rooms.
    if (isRoomState(state))
        conditions.add(QStringLiteral("fjzt= :fjzt"), {{QStringLiteral("fjzt"), state}});
    else
        conditions.add(QStringLiteral("fjydzt= :fjydzt"), {{QStringLiteral("fjydzt"), Reserved}});
    return conditions.statement(QStringLiteral("select * from zf_fjb"), QStringLiteral(" order by iid"));
}

Statement RentalQueries::history(const QString &roomText, const QString &tenant)
{
    Conditions conditions;
    conditions.beginsWith(QStringLiteral("fjbh"), roomText);
    // An empty tenant adds no condition.
    if (!tenant.isEmpty())
        conditions.add(QStringLiteral("fkxm= :fkxm"), {{QStringLiteral("fkxm"), tenant}});
    return conditions.statement(QStringLiteral("select * from zf_fjczbakb"),
                                QStringLiteral(" order by fjbh, ksrq, iid"));
}

} // namespace reports
