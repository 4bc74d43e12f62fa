#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

class QDebug;

// An exact amount, price, quantity or meter reading: a 64-bit count of millionths, about ±9.2 trillion at most.
// The arithmetic operators return nothing when the result leaves that range, so an overflow can never reach a
// column unnoticed; they take optional operands as well, so that a chain (price * quantity - discount) is checked
// once at its end.
class Decimal
{
public:
    static constexpr int Places = 6;
    static constexpr qint64 Scale = 1000000;

    constexpr Decimal() = default;
    explicit constexpr Decimal(int units) : m_millionths(qint64(units) * Scale) {}

    // Nothing for -2^63, which has no negative counterpart.
    static std::optional<Decimal> fromMillionths(qint64 millionths);
    constexpr qint64 millionths() const { return m_millionths; }

    // A number typed as text: an optional sign, digits with at most one point, an optional exponent, blanks
    // around it. Digits beyond the sixth decimal round half away from zero. Nothing for any other text and for
    // a number out of range (*outOfRange tells the two apart).
    static std::optional<Decimal> parse(const QString &text, bool *outOfRange = nullptr);
    // A column of either engine: numeric text from PostgreSQL; an integer, a double or text from SQLite (a
    // double is read through its shortest round-trip text, so 0.1 stays 0.1). Null reads as 0. A value that is
    // no number or out of range reads as 0 with *ok false.
    static Decimal fromVariant(const QVariant &value, bool *ok = nullptr);
    // A double that SQLite handed back: the number of its shortest round-trip text, as fromVariant reads it.
    // Nothing for an infinity, NaN or a number out of range.
    static std::optional<Decimal> fromDouble(double value);
    // The exact decimal text, for binding to a statement.
    QVariant toVariant() const;

    // Every digit, without trailing zeros: "1234.5", "-0.000001", "0".
    QString toExactString() const;
    // The shortest form shown to the operator: at most 15 significant digits (rounded half away from zero),
    // no exponent, no thousands separators, never "-0".
    QString toString() const;
    // The receipt pattern "00.00": two decimals rounded half away from zero, at least two integer digits.
    QString toReceiptString() const;

    // SQLite keeps a number column as a double, which holds 15 significant digits exactly; PostgreSQL keeps
    // every digit. A figure with more is refused where it is typed rather than shortened where it is stored.
    static constexpr int KeptDigits = 15;
    // At most KeptDigits digits from the first to the last that is not zero: every engine keeps it exactly.
    bool isKeptExactly() const;
    // The significant digits of a number as typed, from the first to the last that is not zero ("0.0120" has two),
    // before any rounding to six decimals; 0 for zero and for a text that is no number.
    static int significantDigits(const QString &text);

    constexpr bool isZero() const { return m_millionths == 0; }
    constexpr bool isNegative() const { return m_millionths < 0; }
    constexpr Decimal operator-() const { return Decimal(Raw{}, -m_millionths); }

    friend constexpr auto operator<=>(const Decimal &, const Decimal &) = default;

private:
    struct Raw
    {
    };
    constexpr Decimal(Raw, qint64 millionths) : m_millionths(millionths) {}

    qint64 m_millionths = 0;
};

// Sums, differences and products (rounded half away from zero to six decimals); nothing on overflow or when
// an operand is nothing.
std::optional<Decimal> operator+(const std::optional<Decimal> &a, const std::optional<Decimal> &b);
std::optional<Decimal> operator-(const std::optional<Decimal> &a, const std::optional<Decimal> &b);
std::optional<Decimal> operator*(const std::optional<Decimal> &a, const std::optional<Decimal> &b);

QDebug operator<<(QDebug debug, const Decimal &value);

Q_DECLARE_METATYPE(Decimal)
