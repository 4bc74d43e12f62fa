#include "data/decimal.h"

#include <QDebug>
#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

constexpr qint64 Largest = std::numeric_limits<qint64>::max();
// No count of millionths in range has more digits.
constexpr int MostDigits = 19;
constexpr int SignificantShown = 15;

std::optional<Decimal> inRange(Wide millionths)
{
    if (millionths > Largest || millionths < -Largest)
        return std::nullopt;
    return Decimal::fromMillionths(qint64(millionths));
}

// value / divisor rounded half away from zero, for a non-negative value.
quint64 roundedQuotient(quint64 value, quint64 divisor)
{
    return value / divisor + (2 * (value % divisor) >= divisor ? 1 : 0);
}

quint64 powerOfTen(int exponent)
{
    quint64 result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}

// A count of millionths as "integer.fraction" without trailing zeros.
QString plainText(bool negative, quint64 magnitude)
{
    QString text = QString::number(magnitude / Decimal::Scale);
    const quint64 fraction = magnitude % Decimal::Scale;
    if (fraction != 0) {
        QString decimals = QStringLiteral("%1").arg(fraction, Decimal::Places, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return negative && magnitude != 0 ? QLatin1Char('-') + text : text;
}

quint64 magnitudeOf(qint64 millionths)
{
    return millionths < 0 ? quint64(-millionths) : quint64(millionths);
}

// An exponent beyond any count of digits a text can hold acts as that limit.
constexpr qint64 ExponentLimit = Q_INT64_C(1000000000000000);

using Digits = QVarLengthArray<char, 48>;

// digits (no sign, no point) times 10^shift millionths, rounded half away from zero where shift drops digits.
std::optional<Wide> scaledDigits(const Digits &digits, qint64 shift)
{
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == '0')
        ++first;
    const qsizetype count = digits.size() - first;
    if (count == 0)
        return Wide(0);
    const qint64 kept = count + shift; // digits left of the rounding place
    if (kept > MostDigits)
        return std::nullopt;
    if (kept < 0)
        return Wide(0);
    Wide value = 0;
    for (qsizetype i = 0; i < qsizetype(kept); ++i)
        value = value * 10 + (i < count ? digits.at(first + i) - '0' : 0);
    if (kept < count && digits.at(first + kept) >= '5')
        ++value;
    return value;
}

// A number as typed: an optional sign, digits with at most one point (at least one digit), an optional exponent.
struct Scanned
{
    bool negative = false;
    Digits digits;
    qint64 shift = 0; // power of ten that turns the digits into the number
};

std::optional<Scanned> scan(QStringView text)
{
    Scanned number;
    qsizetype at = 0;
    const auto digitAt = [&text](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    const auto signAt = [&text](qsizetype i) { return i < text.size() && (text[i] == u'+' || text[i] == u'-'); };
    if (signAt(at))
        number.negative = text[at++] == u'-';
    while (digitAt(at))
        number.digits.append(char(text[at++].unicode()));
    if (at < text.size() && text[at] == u'.') {
        ++at;
        for (; digitAt(at); ++at, --number.shift)
            number.digits.append(char(text[at].unicode()));
    }
    if (number.digits.isEmpty())
        return std::nullopt;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        ++at;
        const bool negativeExponent = signAt(at) && text[at] == u'-';
        at += signAt(at) ? 1 : 0;
        if (!digitAt(at))
            return std::nullopt;
        qint64 exponent = 0;
        for (; digitAt(at); ++at)
            exponent = std::min(exponent * 10 + (text[at].unicode() - u'0'), ExponentLimit);
        number.shift += negativeExponent ? -exponent : exponent;
    }
    if (at != text.size())
        return std::nullopt;
    return number;
}

} // namespace

std::optional<Decimal> Decimal::fromMillionths(qint64 millionths)
{
    if (millionths < -Largest)
        return std::nullopt;
    return Decimal(Raw{}, millionths);
}

std::optional<Decimal> Decimal::parse(const QString &text, bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    const std::optional<Scanned> number = scan(QStringView(text).trimmed());
    if (!number)
        return std::nullopt;
    const std::optional<Wide> magnitude = scaledDigits(number->digits, number->shift + Places);
    const std::optional<Decimal> result =
        magnitude ? inRange(number->negative ? -*magnitude : *magnitude) : std::nullopt;
    if (!result && outOfRange)
        *outOfRange = true;
    return result;
}

Decimal Decimal::fromVariant(const QVariant &value, bool *ok)
{
    std::optional<Decimal> result;
    if (!value.isValid() || value.isNull()) {
        result = Decimal();
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
            result = inRange(Wide(value.toLongLong()) * Scale);
            break;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            result = inRange(Wide(value.toULongLong()) * Scale);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            result = fromDouble(value.toDouble());
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            result = parse(value.toString());
            break;
        default:
            if (value.canConvert<Decimal>())
                result = value.value<Decimal>();
            break;
        }
    }
    if (ok)
        *ok = result.has_value();
    return result.value_or(Decimal());
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The common case without the text: below a billion a count of millionths has at most 15 digits, and two
    // numbers of at most 15 significant digits never share a double, so a count whose double is this one is the
    // number of its shortest text. Summing a numeric column on SQLite reads every row this way.
    if (std::abs(value) < 1e9) {
        const double millionths = std::round(value * double(Scale));
        if (millionths / double(Scale) == value)
            return Decimal(Raw{}, qint64(millionths));
    }
    // SQLite hands back a numeric column as a double; its shortest text is the number that was stored.
    return parse(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QVariant Decimal::toVariant() const
{
    return toExactString();
}

bool Decimal::isKeptExactly() const
{
    quint64 magnitude = magnitudeOf(m_millionths);
    if (magnitude == 0)
        return true;
    while (magnitude % 10 == 0)
        magnitude /= 10;
    return QString::number(magnitude).size() <= KeptDigits;
}

int Decimal::significantDigits(const QString &text)
{
    const std::optional<Scanned> number = scan(QStringView(text).trimmed());
    if (!number)
        return 0;
    const Digits &digits = number->digits;
    const auto first = std::find_if(digits.cbegin(), digits.cend(), [](char digit) { return digit != '0'; });
    if (first == digits.cend())
        return 0;
    auto last = digits.cend();
    while (*(last - 1) == '0')
        --last;
    return int(last - first);
}

QString Decimal::toExactString() const
{
    return plainText(isNegative(), magnitudeOf(m_millionths));
}

QString Decimal::toString() const
{
    quint64 magnitude = magnitudeOf(m_millionths);
    const int dropped = int(QString::number(magnitude).size()) - SignificantShown;
    if (dropped > 0) {
        const quint64 unit = powerOfTen(dropped);
        magnitude = roundedQuotient(magnitude, unit) * unit;
    }
    return plainText(isNegative(), magnitude);
}

QString Decimal::toReceiptString() const
{
    const quint64 cents = roundedQuotient(magnitudeOf(m_millionths), Scale / 100);
    const QString text =
        QStringLiteral("%1.%2").arg(cents / 100, 2, 10, QLatin1Char('0')).arg(cents % 100, 2, 10, QLatin1Char('0'));
    return isNegative() && cents != 0 ? QLatin1Char('-') + text : text;
}

std::optional<Decimal> operator+(const std::optional<Decimal> &a, const std::optional<Decimal> &b)
{
    if (!a || !b)
        return std::nullopt;
    return inRange(Wide(a->millionths()) + b->millionths());
}

std::optional<Decimal> operator-(const std::optional<Decimal> &a, const std::optional<Decimal> &b)
{
    if (!a || !b)
        return std::nullopt;
    return inRange(Wide(a->millionths()) - b->millionths());
}

std::optional<Decimal> operator*(const std::optional<Decimal> &a, const std::optional<Decimal> &b)
{
    if (!a || !b)
        return std::nullopt;
    // Two factors in range give a product below 2^126, so the wide intermediate cannot overflow.
    const Wide product = Wide(a->millionths()) * b->millionths();
    const Wide magnitude = product < 0 ? -product : product;
    Wide quotient = magnitude / Decimal::Scale;
    if (magnitude % Decimal::Scale >= Decimal::Scale / 2)
        ++quotient;
    return inRange(product < 0 ? -quotient : quotient);
}

QDebug operator<<(QDebug debug, const Decimal &value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Decimal(" << value.toExactString() << ')';
    return debug;
}
