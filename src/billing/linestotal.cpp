/*
 * Reads one summed amount through scalar and turns it into a LinesTotal: a failed statement or an
 * amount Decimal cannot hold is an error, and never a zero total.
 */
#include "billing/linestotal.h"

#include "data/refusal.h"

#include <QCoreApplication>

namespace billing {

std::optional<LinesTotal> readLinesTotal(const QSqlDatabase &db, const Statement &statement, QString *error)
{
    QString reason;
    const QVariant sum = scalar(db, statement.sql, statement.params, &reason);
    if (!reason.isEmpty()) {
        fail(error, reason);
        return std::nullopt;
    }
    // A sum over no rows comes back null, so the result keeps anyLines false.
    if (!sum.isValid() || sum.isNull())
        return LinesTotal{};
    bool ok = false;
    const Decimal amount = Decimal::fromVariant(sum, &ok);
    if (!ok) {
        fail(error, QCoreApplication::translate("billing", "总金额超出了可以显示的数值范围！"));
        return std::nullopt;
    }
    return LinesTotal{amount, true};
}

} // namespace billing
