#pragma once

#include "data/decimal.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <optional>

namespace reports {

// One month of the charts of the charge summary: the money received on the documents settled in it, and how many
// rooms were let in it (a lease of the rental history overlaps the month) against the rooms there are.
struct MonthFigures
{
    QDate month; // its first day
    Decimal income;
    int letRooms = 0;
    int rooms = 0;

    // Let rooms ÷ rooms, in per cent; 0 without rooms.
    double occupancyPercent() const { return rooms > 0 ? 100.0 * letRooms / rooms : 0.0; }
};

// The months up to and including the month of today, oldest first; nothing, with the reason, when a statement
// fails.
std::optional<QList<MonthFigures>> monthlyFigures(const QSqlDatabase &db, const QDate &today, int months,
                                                  QString *error);

} // namespace reports
