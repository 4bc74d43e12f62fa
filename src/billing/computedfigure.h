#pragma once

#include <QString>
#include <optional>

// The figures the billing windows compute while the operator types.
enum class Operation { Product, Difference };

// first × second or first − second of two typed texts, exactly, in the shortest form; nothing while either text is
// empty or no number, and nothing when the result is out of range.
std::optional<QString> computedFigure(const QString &first, const QString &second, Operation operation);

// The captions the messages of a computation name its operands and its result by.
struct FigureCaptions
{
    QString first;
    QString second;
    QString result;
};

// A computed figure that is either shown or refused, never left as it was before: a figure that no engine could keep
// exactly (out of range, or more significant digits than Decimal::KeptDigits), or one computed from such an operand,
// has no text but the reason.
struct ComputedFigure
{
    enum class Kind { None, Figure, NotKept };
    // What cannot be kept: an operand as typed, or the result.
    enum class Part { First, Second, Result };
    Kind kind = Kind::None; // None: an operand is empty or no number, the target stays as it is
    QString text;           // Figure: every digit of it
    QString message;        // NotKept: why there is no figure
    Part notKept = Part::Result;

    bool isNotKept() const { return kind == Kind::NotKept; }
};
ComputedFigure computeFigure(const QString &first, const QString &second, Operation operation,
                             const FigureCaptions &captions);
