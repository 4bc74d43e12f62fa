/*
 * Finds the caption a field is read by, and reads, writes and focuses the fields of an entry form
 * by name. EnterWalk is an event filter that catches Enter on the registered fields and on the
 * line edits inside them. It climbs from the widget that got the key to its registered field, then
 * focuses the next field in the list. captionOf looks first for a label whose buddy is the field;
 * failing that, it searches the layouts of the field's parent for the label placed before it.
 */
#include "data/ui/entryfields.h"

#include "data/ui/datefield.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Moves the focus along the fields on Enter. It watches each field and the line edits inside it (of an
// editable combo box, of a date field), whichever gets the key.
class EnterWalk : public QObject
{
public:
    // The order list is copied. Inner line edits are looked up once, so edits created inside a
    // field later are not watched.
    EnterWalk(const QList<QWidget *> &order, QObject *parent) : QObject(parent), m_order(order)
    {
        for (QWidget *field : order) {
            field->installEventFilter(this);
            for (QLineEdit *inner : field->findChildren<QLineEdit *>())
                inner->installEventFilter(this);
        }
    }

    // Enter is swallowed even in the last field, where the focus stays put; this keeps it from
    // reaching a dialog's default button. Keys in widgets outside the list pass through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const qsizetype index = m_order.indexOf(fieldOf(watched));
        if (index < 0)
            return false;
        if (index + 1 < m_order.size())
            m_order.at(index + 1)->setFocus();
        return true;
    }

private:
    // Climbs from the watched object through its parents and returns the first registered field it
    // meets. For a date field's inner line edit, that is the date field.
    QWidget *fieldOf(QObject *watched) const
    {
        for (QObject *object = watched; object; object = object->parent()) {
            if (auto *widget = qobject_cast<QWidget *>(object); widget && m_order.contains(widget))
                return widget;
        }
        return nullptr;
    }

    QList<QWidget *> m_order;
};

// The layout, at any depth under this one, that holds the field itself.
QLayout *layoutHolding(QLayout *layout, QWidget *field)
{
    if (!layout || layout->indexOf(field) >= 0)
        return layout;
    // Depth-first through nested layouts. Items that are widgets or spacers have no layout, so the
    // call above returns nullptr for them and the search goes on.
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *found = layoutHolding(layout->itemAt(i)->layout(), field))
            return found;
    }
    return nullptr;
}

QString labelText(QLayoutItem *item)
{
    const auto *label = item ? qobject_cast<const QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

// In a form, this is the row's label. In a grid, it is the cell directly left: a field at row 2,
// column 1 gives the item at (2,0), while column 0 gives empty. In a plain box, it is the item
// before the field. A missing item or a non-label gives empty.
QString captionPlacedBefore(QLayout *layout, QWidget *field)
{
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        const auto *label = qobject_cast<const QLabel *>(form->labelForField(field));
        return label ? label->text() : QString();
    }
    const int index = layout->indexOf(field);
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return column > 0 ? labelText(grid->itemAtPosition(row, column - 1)) : QString();
    }
    return index > 0 ? labelText(layout->itemAt(index - 1)) : QString();
}

} // namespace

QString captionOf(QWidget *field)
{
    // When several labels name this field as buddy, the last one found wins, since the loop never
    // stops early.
    QString caption;
    for (const QLabel *label : field->window()->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            caption = label->text();
    }
    QWidget *holder = field->parentWidget();
    if (caption.isEmpty() && holder) {
        if (QLayout *layout = layoutHolding(holder->layout(), field))
            caption = captionPlacedBefore(layout, field);
    }
    caption = caption.trimmed();
    // Strips trailing ASCII and full-width colons: "Amount :" becomes "Amount " after one chop,
    // and the final trim gives "Amount".
    while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption.trimmed();
}

QLabel *fieldCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

QWidget *EntryFields::field(const QString &name) const
{
    // A linear search in order of registration; with duplicate names, the first one wins.
    for (const auto &[fieldName, widget] : m_fields) {
        if (fieldName == name)
            return widget;
    }
    return nullptr;
}

QString EntryFields::text(const QString &name) const
{
    // An unknown name or an unhandled widget type gives an empty string.
    QWidget *widget = field(name);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentText();
    if (auto *date = qobject_cast<DateField *>(widget))
        return date->text();
    return QString();
}

void EntryFields::setText(const QString &name, const QString &text)
{
    QWidget *widget = field(name);
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->setText(text);
    } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
        // findText returns -1 for a text not in the list, and index -1 leaves the box with nothing
        // selected.
        if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(box->findText(text));
    } else if (auto *date = qobject_cast<DateField *>(widget)) {
        date->setText(text);
    }
}

void EntryFields::walkEnter()
{
    QList<QWidget *> order;
    for (const auto &[name, widget] : std::as_const(m_fields)) {
        // isHidden only tests the field's own hidden flag, and it is read now, so a field shown
        // later is not in the walk. The filter's parent is the form, so it lives as long as the
        // form.
        if (!widget->isHidden())
            order.append(widget);
    }
    new EnterWalk(order, m_form);
}

void EntryFields::focus(const QString &name) const
{
    if (QWidget *widget = field(name))
        widget->setFocus();
}

void EntryFields::refuse(const Refusal &refusal) const
{
    // The message comes first, then the focus moves to the named field; an unknown name moves no
    // focus.
    showMessage(refusal.message);
    focus(refusal.field);
}
