#pragma once

#include "data/decimal.h"
#include "data/query.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace reports {

// What the operator typed into the filters of the two charge query windows. An empty text, an invalid date
// and a missing year or month set no condition.
struct ChargeFilter
{
    QString room;   // the beginning of the room number or of the room name
    QString tenant; // the tenant name, exact
    QDate from;     // settlement date, both bounds included
    QDate until;
    // Period of the charge (lines only). 0 stands for "no period": lines saved with 0 and lines saved
    // without one alike.
    std::optional<int> year;
    std::optional<int> month;
    QString item; // the charge name (lines only), exact
};

// Row count and sums of a list, counted by SQL with the list's own conditions.
struct ChargeTotals
{
    qint64 rows = 0;
    Decimal due;      // ysfje
    Decimal discount; // zkje
    Decimal received; // ssje
};

// The settled charge documents and lines as the query windows list, total and print them. Every list ends its
// order with iid, so that it is the same on every run and on either engine.
namespace chargequeries {

// Settled documents (zf_fjsfhzb), by settlement date jzrq.
Statement documents(const ChargeFilter &filter);
Statement documentTotals(const ChargeFilter &filter);
// Settled lines (zf_fjsfmxb), by settlement date sfrq.
Statement lines(const ChargeFilter &filter);
Statement lineTotals(const ChargeFilter &filter);
// The lines of one document.
Statement linesOfDocument(const QString &zdlsh, const QString &fjbh);

// Runs a totals statement; nothing, with the reason, when it fails.
std::optional<ChargeTotals> readTotals(const QSqlDatabase &db, const Statement &totals, QString *error);

// The names of the charge items (sfmc of zf_sfxmb), in table order.
QStringList chargeItemNames(const QSqlDatabase &db);

} // namespace chargequeries
} // namespace reports
