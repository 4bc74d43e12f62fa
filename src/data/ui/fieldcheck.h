#pragma once

#include "data/decimal.h"

#include <QDate>
#include <optional>

class QLineEdit;

// Reading typed numbers and dates before anything is written. On a text that is no number (no date) the
// operator sees a message naming the text (textformat::notANumberMessage / notADateMessage), the focus
// goes to the box, and the caller stops. An empty box reads as emptyValue.
// A figure is refused as well when an engine could not keep it exactly (textformat::parseFigure); the message names
// the field by the caption beside the box (captionOf), or by the caption given for a box that has none.
std::optional<Decimal> readNumber(QLineEdit *edit, Decimal emptyValue = Decimal());
std::optional<Decimal> readNumber(QLineEdit *edit, const QString &caption, Decimal emptyValue = Decimal());
std::optional<int> readInteger(QLineEdit *edit, int emptyValue = 0);
std::optional<QDate> readDate(QLineEdit *edit);
// A filter box that may stay empty: true with nothing (an invalid date) for an empty box, true with the value
// for a sound text, false after the message for any other text.
bool readOptionalInteger(QLineEdit *edit, std::optional<int> *value);
bool readOptionalDate(QLineEdit *edit, QDate *value);
