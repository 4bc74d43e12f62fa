#pragma once

#include "data/conditions.h"

#include <optional>

namespace reports {

inline const QString Electricity = QStringLiteral("电费");
inline const QString Water = QStringLiteral("水费");

// The settled electricity or water lines: by room number or name, tenant, period year and month (each only when
// given; 0 finds the lines saved without a period) and the charge name.
struct MeterFilter
{
    QString room;
    QString tenant;
    std::optional<int> year;
    std::optional<int> month;
    bool water = false;

    Conditions conditions() const;
    Statement lines() const;
    // expr1001: the amount received of the lines listed.
    Statement total() const;
};

} // namespace reports
