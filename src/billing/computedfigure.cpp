/*
 * Computes the product or difference of two typed texts as a figure. computedFigure gives only the
 * result's shortest text, or nothing. computeFigure reads each operand through operand(), which
 * sorts a text into no number, a number, or a refusal that names its Part. Operand refusals are
 * checked first, then a missing number (the target stays as it is), and last the result itself,
 * which is refused when it leaves the range or cannot be kept exactly.
 */
#include "billing/computedfigure.h"

#include "data/decimal.h"
#include "data/textformat.h"

#include <variant>

namespace {

// Part defaults to Result, so a refusal of the computed result need not name its part.
ComputedFigure notKept(const QString &message, ComputedFigure::Part part = ComputedFigure::Part::Result)
{
    return {ComputedFigure::Kind::NotKept, QString(), message, part};
}

// An operand read for a computation: nothing when it is no number (the target stays as it is); a refusal when it is a
// number that cannot be kept, since no figure computed from it could be.
std::variant<std::monostate, Decimal, ComputedFigure> operand(const QString &text, const QString &caption,
                                                              ComputedFigure::Part part)
{
    // Out of range is tested before the value, so a number too large is refused instead of being
    // treated as no number.
    bool outOfRange = false;
    const std::optional<Decimal> value = Decimal::parse(text, &outOfRange);
    if (outOfRange)
        return notKept(caption + textformat::numberOutOfRangeMessage(text), part);
    if (!value)
        return std::monostate();
    // The same rule as a typed figure (textformat::parseFigure): the digits as typed, before any rounding.
    if (Decimal::significantDigits(text) > Decimal::KeptDigits)
        return notKept(textformat::figureNotKeptMessage(caption, text), part);
    return *value;
}

} // namespace

std::optional<QString> computedFigure(const QString &first, const QString &second, Operation operation)
{
    // Either text empty gives nothing before any parsing.
    if (first.isEmpty() || second.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> a = Decimal::parse(first);
    const std::optional<Decimal> b = Decimal::parse(second);
    // If either parse gave nothing or the operation left the range, result is empty and the
    // function gives nothing.
    const std::optional<Decimal> result = operation == Operation::Product ? a * b : a - b;
    if (!result)
        return std::nullopt;
    return result->toString();
}

ComputedFigure computeFigure(const QString &first, const QString &second, Operation operation,
                             const FigureCaptions &captions)
{
    // A blank operand gives Kind::None before anything is read, so nothing is refused while a
    // field is still empty.
    if (first.isEmpty() || second.isEmpty())
        return {};
    const auto a = operand(first, captions.first, ComputedFigure::Part::First);
    const auto b = operand(second, captions.second, ComputedFigure::Part::Second);
    // First is tested before Second, so when both operands are refused the message names the
    // first.
    for (const auto *read : {&a, &b}) {
        if (const auto *refused = std::get_if<ComputedFigure>(read))
            return *refused;
    }
    if (!std::holds_alternative<Decimal>(a) || !std::holds_alternative<Decimal>(b))
        return {};
    const bool product = operation == Operation::Product;
    // The values are wrapped in std::optional so the same optional-taking operators report an
    // overflow as an empty result.
    const std::optional<Decimal> x = std::get<Decimal>(a);
    const std::optional<Decimal> y = std::get<Decimal>(b);
    const std::optional<Decimal> result = product ? x * y : x - y;
    if (!result) {
        // The message shows the texts as typed, for example "3×4".
        const QString expression = first + (product ? QStringLiteral("×") : QStringLiteral("−")) + second;
        return notKept(captions.result + textformat::numberOutOfRangeMessage(expression));
    }
    // A product carries the decimal places of both operands together (1.5 × 1.5 = 2.25), so it can
    // pass KeptDigits even when neither operand does.
    if (!result->isKeptExactly())
        return notKept(textformat::figureNotKeptMessage(captions.result, result->toExactString()));
    return {ComputedFigure::Kind::Figure, result->toString(), QString(), ComputedFigure::Part::Result};
}
