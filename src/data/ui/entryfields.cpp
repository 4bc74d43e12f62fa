#include "data/ui/entryfields.h"

#include "data/ui/datefield.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Moves the focus along the fields on Enter. It watches each field and the line edits inside it (of an
// editable combo box, of a date field), whichever gets the key.
class EnterWalk : public QObject
{
public:
    EnterWalk(const QList<QWidget *> &order, QObject *parent) : QObject(parent), m_order(order)
    {
        for (QWidget *field : order) {
            field->installEventFilter(this);
            for (QLineEdit *inner : field->findChildren<QLineEdit *>())
                inner->installEventFilter(this);
        }
    }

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

} // namespace

QLabel *fieldCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

QWidget *EntryFields::field(const QString &name) const
{
    for (const auto &[fieldName, widget] : m_fields) {
        if (fieldName == name)
            return widget;
    }
    return nullptr;
}

QString EntryFields::text(const QString &name) const
{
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
    showMessage(refusal.message);
    focus(refusal.field);
}
