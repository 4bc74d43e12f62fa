/*
 * Modify-room dialog built on RoomEntryForm in Modify mode. Saving takes the required texts,
 * converts them into a Room and updates it through RoomRegister. The dialog closes with accept()
 * only when the update succeeds.
 */
#include "rooms/ui/tformxgfjxx.h"

#include "app/dbhouse.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormxgfjxx::TFormxgfjxx(QWidget *parent) : RoomEntryForm(Kind::Modify, parent)
{
    setObjectName(QStringLiteral("Formxgfjxx"));
    setWindowTitle(tr("修改房间信息"));
    // Only the area box gets numeric key handling in this dialog.
    attachNumericKeys(areaBox(), NumericKeys::Number);
    connect(saveButton(), &QPushButton::clicked, this, &TFormxgfjxx::saveRoom);
    nameBox()->setFocus(); // the number cannot be changed
}

bool TFormxgfjxx::saveRoom()
{
    // Without the required texts the save stops, and the dialog stays open.
    const std::optional<rooms::RoomTexts> required = requiredTexts();
    if (!required)
        return false;
    const rooms::RoomTexts &t = *required;
    // When the texts do not convert into a Room, nothing is written and the dialog stays open.
    const std::optional<rooms::Room> room = readRoom(t);
    if (!room)
        return false;
    rooms::RoomRegister reg(dbhouse()->adoacccon());
    QString error;
    // A failed update shows the error and keeps the dialog open so the values can be corrected.
    if (!reg.update(*room, &error)) {
        showMessage(error);
        return false;
    }
    accept();
    return true;
}
