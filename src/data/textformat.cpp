/*
 * Turns Decimal figures, integers, dates and times into the text the operator sees, and typed text
 * back into values. Text that does not parse gives an empty optional. The QVariant overloads take
 * database values of any type and give empty text for invalid or null ones. parseFigure joins
 * Decimal::parse to the refusal messages, so a caller gets either a value or the message that says
 * why the text was refused.
 */
#include "data/textformat.h"

#include <QRegularExpression>

namespace textformat {

QString amount(const Decimal &value)
{
    return value.toString();
}

QString amount(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const Decimal number = Decimal::fromVariant(value, &ok);
    // A variant that Decimal cannot read, such as text that is not a number, shows its own text
    // rather than vanishing.
    return ok ? number.toString() : value.toString();
}

QString receiptAmount(const Decimal &value)
{
    return value.toReceiptString();
}

std::optional<int> parseInteger(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 12 " gives 12, while "12a" or blank text gives nullopt.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString date(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString date(const QVariant &value)
{
    return date(toDate(value));
}

std::optional<QDate> parseDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate result(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern checks only the shape, so month 2 with day 30 matches it; QDate rejects that
    // date here, and the result is nullopt.
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QDate toDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QDate();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString();
    // Only the first ten characters are read, so ISO text with a time after the date still gives
    // that date; any other text gives an invalid QDate.
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QString time(const QTime &time)
{
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString notANumberMessage(const QString &text)
{
    return QStringLiteral("“%1”不是有效的数值，请重新输入！").arg(text);
}

QString numberOutOfRangeMessage(const QString &text)
{
    return QStringLiteral("“%1”超出了可以保存的数值范围，请重新输入！").arg(text);
}

QString figureNotKeptMessage(const QString &field, const QString &text)
{
    return QStringLiteral("%1“%2”的有效数字超过%3位，无法准确保存，请重新输入！")
        .arg(field, text)
        .arg(Decimal::KeptDigits);
}

QString notADateMessage(const QString &text)
{
    return QStringLiteral("“%1”不是有效的日期（格式：yyyy-mm-dd），请重新输入！").arg(text);
}

std::optional<Decimal> parseFigure(const QString &caption, const QString &text, QString *refusal)
{
    bool outOfRange = false;
    const std::optional<Decimal> value = Decimal::parse(text, &outOfRange);
    // The outOfRange flag from Decimal::parse chooses between the two messages. The digit count is
    // checked only on text that parsed, and that message quotes the text trimmed, together with
    // the caption.
    if (!value)
        *refusal = outOfRange ? numberOutOfRangeMessage(text) : notANumberMessage(text);
    else if (Decimal::significantDigits(text) > Decimal::KeptDigits)
        *refusal = figureNotKeptMessage(caption, text.trimmed());
    else
        return value;
    return std::nullopt;
}

} // namespace textformat
