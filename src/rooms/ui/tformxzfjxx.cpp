/*
 * Add-room dialog built on RoomEntryForm in Add mode that stays open for entering room after room.
 * Enter walks focus through the fields in m_enterOrder. Saving refuses a duplicate number before
 * adding, then clears the form but keeps the rental type and emits roomSaved. Copy fills the form
 * from the last stored room, and refill empties it.
 */
#include "rooms/ui/tformxzfjxx.h"

#include "app/dbhouse.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using rooms::RoomField;

TFormxzfjxx::TFormxzfjxx(QWidget *parent) : RoomEntryForm(Kind::Add, parent)
{
    setObjectName(QStringLiteral("Formxzfjxx"));
    setWindowTitle(tr("新增房间信息"));
    // The area, warning-day and both price boxes get numeric key handling.
    for (QLineEdit *box : {areaBox(), warningDaysBox(), dailyPriceBox(), monthlyPriceBox()})
        attachNumericKeys(box, NumericKeys::Number);

    // The order of this list is the order in which Enter moves through the fields. An editable
    // combo box's inner line edit is filtered too, because it is the widget that receives the
    // keys.
    for (RoomField which : {RoomField::Number, RoomField::Name, RoomField::Type, RoomField::Area, RoomField::Decoration,
                            RoomField::Facilities, RoomField::Use, RoomField::WarningDays, RoomField::DailyPrice,
                            RoomField::MonthlyPrice, RoomField::ByMonth, RoomField::Remark}) {
        QWidget *w = field(which);
        m_enterOrder << w;
        w->installEventFilter(this);
        if (auto *box = qobject_cast<QComboBox *>(w); box && box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }

    connect(saveButton(), &QPushButton::clicked, this, &TFormxzfjxx::saveRoom);
    connect(copyButton(), &QPushButton::clicked, this, &TFormxzfjxx::copyLastRoom);
    connect(refillButton(), &QPushButton::clicked, this, &TFormxzfjxx::refill);

    setTexts({});
    fillOptionLists();
    numberBox()->setFocus();
}

bool TFormxzfjxx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A key arriving from a combo box's line edit is counted for the combo box itself,
            // which is what m_enterOrder holds.
            QObject *owner = qobject_cast<QComboBox *>(watched->parent()) ? watched->parent() : watched;
            const int index = m_enterOrder.indexOf(static_cast<QWidget *>(owner));
            if (index >= 0) {
                if (index + 1 < m_enterOrder.size())
                    m_enterOrder.at(index + 1)->setFocus();
                // Enter on any listed field is consumed, including the last one, where focus stays
                // put.
                return true;
            }
        }
    }
    // All other events go to the base class filter.
    return RoomEntryForm::eventFilter(watched, event);
}

bool TFormxzfjxx::saveRoom()
{
    const std::optional<rooms::RoomTexts> required = requiredTexts();
    if (!required)
        return false;
    const rooms::RoomTexts &t = *required;
    rooms::RoomRegister reg(dbhouse()->adoacccon());
    // The duplicate check runs before readRoom, so a duplicate number is refused before the other
    // values are converted.
    if (const auto duplicate = reg.duplicateNumber(t.fjbh)) {
        refuse(*duplicate);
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
    // After each add the option lists are filled again. The form then starts over with only czlx
    // carried across.
    fillOptionLists();
    rooms::RoomTexts next;
    next.czlx = t.czlx; // the by-month choice stays for the next room
    setTexts(next);
    // roomSaved is emitted only after a successful add, so the list reloads once for each stored
    // room.
    emit roomSaved();
    numberBox()->setFocus();
    return true;
}

void TFormxzfjxx::copyLastRoom()
{
    rooms::RoomRegister reg(dbhouse()->adoacccon());
    QString error;
    const std::optional<rooms::RoomTexts> last = reg.lastRoom(&error);
    // When there is no last room, the error is shown and the form is left as it was.
    if (!last) {
        showMessage(error);
        return;
    }
    setTexts(*last);
}

void TFormxzfjxx::refill()
{
    // Empty texts clear every field, and focus goes back to the number box.
    setTexts({});
    numberBox()->setFocus();
}
