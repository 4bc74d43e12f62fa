/*
 * The modify dialog, built on RoomEntryForm. 保存 runs the form's required-field checks, reads the
 * texts into a Room and writes it with RoomRegister::update; the dialog closes with accept only
 * when the update succeeded. 返回 rejects the dialog.
 */
#include "rooms/ui/editroomdialog.h"

#include "app/databaseconnections.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QLineEdit>

EditRoomDialog::EditRoomDialog(QWidget *parent) : RoomEntryForm(Kind::Modify, parent)
{
    setObjectName(QStringLiteral("EditRoomDialog"));
    setWindowTitle(tr("修改房间信息"));
    setButtons({{tr("保存"), QStringLiteral("save"), [this] { saveRoom(); }},
                {tr("返回"), QStringLiteral("back"), [this] { reject(); }}});
    // The area box takes number keys.
    attachNumericKeys(m_fields.field<QLineEdit>(QStringLiteral("fjmj")), NumericKeys::Number);
    m_fields.focus(QStringLiteral("fjmc")); // the number cannot be changed
}

bool EditRoomDialog::saveRoom()
{
    const std::optional<rooms::RoomTexts> required = requiredTexts();
    if (!required)
        return false;
    // A number box that does not read stops the save here, before anything has been written.
    const std::optional<rooms::Room> room = readRoom(*required);
    if (!room)
        return false;
    rooms::RoomRegister reg(databaseConnections()->adoacccon());
    QString error;
    if (!reg.update(*room, &error)) {
        showMessage(error);
        return false;
    }
    accept();
    return true;
}
