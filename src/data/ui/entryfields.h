#pragma once

#include "data/refusal.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QLabel;

// The caption of an entry field, to the left of it, aligned to the right.
QLabel *fieldCaption(const QString &text, QWidget *parent);
// The caption the operator reads beside a field, without its colon: the label whose buddy it is, else the label
// placed before it (left of it in a grid, its row's label in a form, the widget before it in a row). Empty when
// there is none.
QString captionOf(QWidget *field);

// The fields of an entry form (an add or modify dialog, the entry strip of a list window), registered once by
// name. The name becomes the field's object name, by which tests find it, and the refusals of the work of the
// system name their field by it; it is the column the field edits ("fjbh"). Line edits, combo boxes and date
// fields are read and written alike. The form keeps one as a member and registers its fields in the order the
// operator fills them.
class EntryFields
{
public:
    explicit EntryFields(QWidget *form) : m_form(form) {}
    EntryFields(const EntryFields &) = delete;
    EntryFields &operator=(const EntryFields &) = delete;

    template <typename Field> Field *add(const QString &name, Field *field)
    {
        field->setObjectName(name);
        m_fields.append({name, field});
        return field;
    }

    // nullptr for a name never registered.
    QWidget *field(const QString &name) const;
    template <typename Field> Field *field(const QString &name) const { return qobject_cast<Field *>(field(name)); }

    // The text of a line edit or date field, the current text of a combo box.
    QString text(const QString &name) const;
    // A combo box that takes no typing selects the entry of that text, or none.
    void setText(const QString &name, const QString &text);

    // Enter in one of the fields the operator sees moves the focus to the next of them, in the order of
    // registration; Enter in the last one does nothing. Enter never reaches the fields (nor a dialog's buttons).
    void walkEnter();

    // Puts the focus on the field.
    void focus(const QString &name) const;
    // Shows the refusal's message and puts the focus on its field.
    void refuse(const Refusal &refusal) const;

protected:
    QList<QPair<QString, QWidget *>> m_fields;

private:
    QWidget *m_form;
};

// Entry fields whose texts travel in a plain struct with one QString member per field.
template <typename Texts> class TextFields : public EntryFields
{
public:
    using EntryFields::add;
    using EntryFields::EntryFields;

    // Registers a field whose text is the member of the struct.
    template <typename Field> Field *add(const QString &name, Field *field, QString Texts::*member)
    {
        m_members.append({name, member});
        return add(name, field);
    }

    Texts texts() const
    {
        Texts texts;
        for (const auto &[name, member] : m_members)
            texts.*member = text(name);
        return texts;
    }
    void setTexts(const Texts &texts)
    {
        for (const auto &[name, member] : m_members)
            setText(name, texts.*member);
    }

private:
    QList<QPair<QString, QString Texts::*>> m_members;
};
