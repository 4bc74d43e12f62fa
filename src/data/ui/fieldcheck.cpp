/*
 * Reads numbers and dates typed into line edits. Each reader returns the value, or nothing after
 * the shared refuse helper has shown a message, focused the box and selected its text. Blank boxes
 * give the caller's empty value without any parsing, except in readDate. The optional variants
 * first clear their output, then delegate to the plain readers.
 */
#include "data/ui/fieldcheck.h"

#include "data/textformat.h"
#include "data/ui/entryfields.h"
#include "platform/prompt.h"

#include <QLineEdit>

namespace {

// Selecting the whole text lets the operator type over the refused value. The empty optional of
// the wanted type lets callers write return refuse<T>(...).
template <typename T> std::optional<T> refuse(QLineEdit *edit, const QString &message)
{
    showMessage(message);
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

} // namespace

std::optional<Decimal> readNumber(QLineEdit *edit, Decimal emptyValue)
{
    return readNumber(edit, captionOf(edit), emptyValue);
}

std::optional<Decimal> readNumber(QLineEdit *edit, const QString &caption, Decimal emptyValue)
{
    const QString text = edit->text();
    // Whitespace alone counts as empty.
    if (text.trimmed().isEmpty())
        return emptyValue;
    QString refusal;
    // parseFigure fills refusal with the message, which names the field by the caption.
    if (const std::optional<Decimal> value = textformat::parseFigure(caption, text, &refusal))
        return value;
    return refuse<Decimal>(edit, refusal);
}

std::optional<int> readInteger(QLineEdit *edit, int emptyValue)
{
    const QString text = edit->text();
    if (text.trimmed().isEmpty())
        return emptyValue;
    if (const std::optional<int> value = textformat::parseInteger(text))
        return value;
    return refuse<int>(edit, textformat::notANumberMessage(text));
}

std::optional<QDate> readDate(QLineEdit *edit)
{
    const QString text = edit->text();
    // There is no empty case here, so a blank box goes through parseDate like any other text.
    if (const std::optional<QDate> value = textformat::parseDate(text))
        return value;
    return refuse<QDate>(edit, textformat::notADateMessage(text));
}

bool readOptionalInteger(QLineEdit *edit, std::optional<int> *value)
{
    // Cleared first, so the value is empty both for a blank box and after a refusal.
    value->reset();
    if (edit->text().trimmed().isEmpty())
        return true;
    *value = readInteger(edit);
    return value->has_value();
}

bool readOptionalDate(QLineEdit *edit, QDate *value)
{
    *value = QDate();
    if (edit->text().trimmed().isEmpty())
        return true;
    const std::optional<QDate> date = readDate(edit);
    *value = date.value_or(QDate());
    return date.has_value();
}
