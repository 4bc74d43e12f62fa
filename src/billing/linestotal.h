#pragma once

#include "data/decimal.h"
#include "data/query.h"

#include <QSqlDatabase>
#include <optional>

namespace billing {

// The sum of the money of some charge lines. A sum over no lines is kept apart from 0, since a list may show no
// figure then.
struct LinesTotal
{
    Decimal amount;
    bool anyLines = false;
};

// Runs a "select sum(…)" statement. Nothing, with the reason, when it fails or its sum is no amount the program can
// keep exactly: a total that cannot be read is never shown as 0.
std::optional<LinesTotal> readLinesTotal(const QSqlDatabase &db, const Statement &statement, QString *error);

} // namespace billing
