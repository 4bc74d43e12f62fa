/*
 * Gathers the monthly figures for the income and occupancy charts. monthlyFigures counts all rooms
 * once. Then, from the oldest month on, it runs two scalar statements per month: the money
 * received on summaries settled within the month, and the distinct rooms with a rental history row
 * overlapping it. value turns the scalar helper's failure text into an empty optional. The first
 * failure ends the whole list.
 */
#include "reports/incomechart.h"

#include "data/conditions.h"
#include "data/query.h"

namespace reports {
namespace {

// A failure is judged by the message text alone, so a null result from a statement that ran is
// still passed on as a value.
std::optional<QVariant> value(const QSqlDatabase &db, const Statement &statement, QString *error)
{
    QString failure;
    const QVariant result = scalar(db, statement.sql, statement.params, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    return result;
}

Statement incomeOf(const QDate &first, const QDate &last)
{
    return Conditions()
        .from(QStringLiteral("jzrq"), QStringLiteral("rq0"), first)
        .until(QStringLiteral("jzrq"), QStringLiteral("rq1"), last)
        .statement(QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfhzb"));
}

// A lease overlaps the month when it starts before the month ends and ends after it begins.
Statement letRoomsOf(const QDate &first, const QDate &last)
{
    return Conditions()
        .until(QStringLiteral("ksrq"), QStringLiteral("rq1"), last)
        .from(QStringLiteral("dqrq"), QStringLiteral("rq0"), first)
        .statement(QStringLiteral("select count(distinct fjbh) as expr1001 from zf_fjczbakb"));
}

} // namespace

std::optional<QList<MonthFigures>> monthlyFigures(const QSqlDatabase &db, const QDate &today, int months,
                                                  QString *error)
{
    const auto rooms = value(db, {QStringLiteral("select count(*) as expr1001 from zf_fjb"), {}}, error);
    if (!rooms)
        return std::nullopt;
    const QDate thisMonth(today.year(), today.month(), 1);
    QList<MonthFigures> figures;
    // For example, with months 3 in a March, back runs 2, 1, 0, giving the first days of January,
    // February and March. With months 0 or less, only the room count runs and the list is empty.
    for (int back = months - 1; back >= 0; --back) {
        const QDate first = thisMonth.addMonths(-back);
        // The last day is the next month's first day less one day, so month lengths and leap years
        // come out right.
        const QDate last = first.addMonths(1).addDays(-1);
        const auto income = value(db, incomeOf(first, last), error);
        // Letting is only queried when the income statement succeeded. Either failure has already
        // put its reason in error.
        const auto let = income ? value(db, letRoomsOf(first, last), error) : std::nullopt;
        if (!let)
            return std::nullopt;
        figures.append({first, Decimal::fromVariant(*income), let->toInt(), rooms->toInt()});
    }
    return figures;
}

} // namespace reports
