#pragma once

#include "data/ui/buttonrow.h"
#include "data/ui/entryfields.h"
#include "rooms/roomregister.h"

#include <QDialog>

class QHBoxLayout;

// The controls of the add and modify windows, laid out once for both: the buttons across the top, the room
// fields in three columns, the red hint below. The fields are registered by their columns (fjbh, fjmc, ...);
// the two meter readings travel with the room but are not shown.
class RoomEntryForm : public QDialog
{
    Q_OBJECT
public:
    rooms::RoomTexts texts() const { return m_fields.texts(); }
    void setTexts(const rooms::RoomTexts &texts) { m_fields.setTexts(texts); }
    // Offers the entries of the six option lists; the texts in the boxes stay.
    void fillOptionLists();

protected:
    enum class Kind { Add, Modify };
    RoomEntryForm(Kind kind, QWidget *parent);

    // The buttons across the top, left to right; Enter presses none of them.
    void setButtons(const QList<ButtonEntry> &buttons);
    // The typed texts with the required fields checked (refused when one is empty) and trimmed back
    // into the boxes.
    std::optional<rooms::RoomTexts> requiredTexts();
    // The boxes read as numbers, in the order of the statement's columns; nothing when one is no number
    // (the operator has seen the message, the focus is on the box).
    std::optional<rooms::Room> readRoom(const rooms::RoomTexts &texts);

    TextFields<rooms::RoomTexts> m_fields{this};

private:
    void buildLayout(Kind kind);

    QHBoxLayout *m_buttons = nullptr;
};
