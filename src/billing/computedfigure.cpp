#include "billing/computedfigure.h"

#include "data/decimal.h"

std::optional<QString> computedFigure(const QString &first, const QString &second, Operation operation)
{
    if (first.isEmpty() || second.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> a = Decimal::parse(first);
    const std::optional<Decimal> b = Decimal::parse(second);
    const std::optional<Decimal> result = operation == Operation::Product ? a * b : a - b;
    if (!result)
        return std::nullopt;
    return result->toString();
}
