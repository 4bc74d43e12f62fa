#pragma once

#include "data/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Numbers and dates as the operator sees and types them.
namespace textformat {

// Shortest decimal form, up to 15 significant digits, no thousands separators, no rounding to cents. A column
// value that is no number shows as its text, null as nothing.
QString amount(const Decimal &value);
QString amount(const QVariant &value);
// The receipt pattern "00.00": at least two integer digits, two decimals.
QString receiptAmount(const Decimal &value);

std::optional<int> parseInteger(const QString &text);

// "yyyy-mm-dd"; single-digit months and days are accepted when typed.
QString date(const QDate &date);
QString date(const QVariant &value);
std::optional<QDate> parseDate(const QString &text);
// A date read from either engine: a date value on PostgreSQL, ISO text on SQLite.
QDate toDate(const QVariant &value);
// "H:mm:ss"
QString time(const QTime &time);

// The messages for text that is not a number or not a date; they name the text.
QString notANumberMessage(const QString &text);
QString numberOutOfRangeMessage(const QString &text);
// A figure with more significant digits than every engine keeps exactly (Decimal::isKeptExactly), in the field of
// that caption.
QString figureNotKeptMessage(const QString &field, const QString &text);
QString notADateMessage(const QString &text);

// A figure typed into the field of that caption (an amount, price, quantity or meter reading), checked before
// anything is written: nothing, with the message that refuses it, for a text that is no number, a number out of
// range, or one with more significant digits than every engine keeps. The caller decides what an empty text means.
std::optional<Decimal> parseFigure(const QString &caption, const QString &text, QString *refusal);

} // namespace textformat
