/*
 * Saving runs the form's checks in order: required texts, then a duplicate number, then the
 * numeric boxes. It then writes the room and refreshes the option lists. The form is cleared for
 * the next entry except the by-month choice. Copying fills every box from the last stored room,
 * and refilling empties them.
 */
#include "rooms/ui/newroomdialog.h"

#include "app/databaseconnections.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QLineEdit>

NewRoomDialog::NewRoomDialog(QWidget *parent) : RoomEntryForm(Kind::Add, parent)
{
    setObjectName(QStringLiteral("NewRoomDialog"));
    setWindowTitle(tr("新增房间信息"));
    setButtons({{tr("保存"), QStringLiteral("save"), [this] { saveRoom(); }},
                {tr("复制上一条记录"), QStringLiteral("copyLast"), [this] { copyLastRoom(); }},
                {tr("重填数据"), QStringLiteral("refill"), [this] { refill(); }},
                {tr("返回"), QStringLiteral("back"), [this] { reject(); }}});
    // Only the four visible numeric boxes get the numeric keys; the hidden meter readings are left
    // as they are.
    for (const char *name : {"fjmj", "bjts", "rzjg", "yzjg"})
        attachNumericKeys(m_fields.field<QLineEdit>(QLatin1String(name)), NumericKeys::Number);
    m_fields.walkEnter();

    // Emptied before the lists are filled, because fillOptionLists keeps whatever text a box
    // already holds.
    setTexts({});
    fillOptionLists();
    m_fields.focus(QStringLiteral("fjbh"));
}

bool NewRoomDialog::saveRoom()
{
    const std::optional<rooms::RoomTexts> required = requiredTexts();
    if (!required)
        return false;
    const rooms::RoomTexts &t = *required;
    rooms::RoomRegister reg(databaseConnections()->adoacccon());
    // Checked before the numbers are read, so a taken number is refused without any message about
    // the numeric boxes.
    if (const std::optional<Refusal> duplicate = reg.duplicateNumber(t.fjbh)) {
        m_fields.refuse(*duplicate);
        return false;
    }
    const std::optional<rooms::Room> room = readRoom(t);
    if (!room)
        return false;
    QString error;
    if (!reg.add(*room, &error)) {
        showMessage(error);
        return false;
    }
    // Refilled after the write, so the option values saved with this room can show up in the lists
    // for the next one.
    fillOptionLists();
    rooms::RoomTexts next;
    next.czlx = t.czlx; // the by-month choice stays for the next room
    setTexts(next);
    emit roomSaved();
    m_fields.focus(QStringLiteral("fjbh"));
    return true;
}

void NewRoomDialog::copyLastRoom()
{
    rooms::RoomRegister reg(databaseConnections()->adoacccon());
    QString error;
    const std::optional<rooms::RoomTexts> last = reg.lastRoom(&error);
    // On failure the form keeps its current texts.
    if (!last) {
        showMessage(error);
        return;
    }
    setTexts(*last);
}

void NewRoomDialog::refill()
{
    setTexts({});
    m_fields.focus(QStringLiteral("fjbh"));
}
