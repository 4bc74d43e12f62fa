/*
 * Entry fields sit over a grid of all reservations. The search and browse buttons open the shared
 * RoomChoice query and put the chosen room's number and name into the fields, running the room
 * picker when several rooms match. Saving checks the texts, reads the deposit, stamps today and
 * the operator, writes and reopens the list; deleting removes the current row by its iid and room
 * number. The search box is not one of the ReservationTexts fields, so setTexts never touches it.
 */
#include "rooms/ui/reservationwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "data/textformat.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "rooms/roompicker.h"
#include "rooms/ui/roompickerdialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVBoxLayout>

using rooms::ReservationTexts;

ReservationWindow::ReservationWindow(QWidget *parent) : ListWindow(sharedquery::Reservations, parent)
{
    setObjectName(QStringLiteral("ReservationWindow"));
    setWindowTitle(tr("房间预定管理"));
    buildLayout();

    // The leading "序号" column keeps the room number in the export, which leaves out a grid's first column.
    setColumns({{QStringLiteral("fjbh"), tr("房间编号")},
                {QStringLiteral("fjmc"), tr("房间名称")},
                {QStringLiteral("ksrq"), tr("租期开始日期")},
                {QStringLiteral("jsrq"), tr("结束日期")},
                {QStringLiteral("yj"), tr("押金")},
                {QStringLiteral("tell"), tr("联系电话")},
                {QStringLiteral("bz"), tr("备注")},
                {QStringLiteral("djrq"), tr("登记日期")},
                {QStringLiteral("czy"), tr("操作员")}});
    open(rooms::Reservations::all());
    // The start date begins as today's date; after a save it keeps whatever text it had.
    m_fields.setText(QStringLiteral("ksrq"), textformat::date(today()));

    // The name belongs to the room that was found; a number typed by hand has none.
    connect(m_fields.field<QLineEdit>(QStringLiteral("fjbh")), &QLineEdit::textEdited,
            m_fields.field<QLineEdit>(QStringLiteral("fjmc")), &QLineEdit::clear);
}

void ReservationWindow::buildLayout()
{
    auto *searchGroup = new QGroupBox(tr("查询条件"), this);
    // Kept apart from m_fields, so resetting the entry texts after a save does not clear it; it is
    // cleared explicitly.
    m_search = new QLineEdit(searchGroup);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setMinimumWidth(170);
    auto *searchRow = new QHBoxLayout(searchGroup);
    searchRow->addWidget(new QLabel(tr("房间编号"), searchGroup));
    searchRow->addWidget(m_search);
    addButtons(searchRow, {{tr("查询"), QStringLiteral("find"), [this] { findRoom(); }},
                           {tr("全部浏览"), QStringLiteral("browse"), [this] { browseRooms(); }}});
    searchRow->addStretch();

    auto box = [this] {
        auto *edit = new QLineEdit(this);
        edit->setMinimumWidth(170);
        return edit;
    };
    auto date = [this] {
        auto *field = new DateField(this);
        field->lineEdit()->setMinimumWidth(170);
        return field;
    };
    QLineEdit *number = m_fields.add(QStringLiteral("fjbh"), box(), &ReservationTexts::fjbh);
    QLineEdit *name = m_fields.add(QStringLiteral("fjmc"), box(), &ReservationTexts::fjmc);
    // The name comes only from a found room; the connection in the constructor empties it when the
    // number is typed over.
    name->setReadOnly(true);
    DateField *start = m_fields.add(QStringLiteral("ksrq"), date(), &ReservationTexts::ksrq);
    DateField *end = m_fields.add(QStringLiteral("jsrq"), date(), &ReservationTexts::jsrq);
    QLineEdit *deposit = m_fields.add(QStringLiteral("yj"), box(), &ReservationTexts::yj);
    QLineEdit *phone = m_fields.add(QStringLiteral("tell"), box(), &ReservationTexts::tell);
    QLineEdit *remark = m_fields.add(QStringLiteral("bz"), box(), &ReservationTexts::bz);
    // Chains start date to end date and end date to deposit, the order the boxes appear in the
    // grid.
    start->setNextField(end->lineEdit());
    end->setNextField(deposit);

    auto *entry = new QGridLayout;
    entry->setHorizontalSpacing(8);
    entry->setVerticalSpacing(8);
    entry->addWidget(fieldCaption(tr("房间编号"), this), 0, 0);
    entry->addWidget(number, 0, 1);
    entry->addWidget(fieldCaption(tr("房间名称"), this), 0, 2);
    entry->addWidget(name, 0, 3);
    entry->addWidget(fieldCaption(tr("租期开始日期"), this), 1, 0);
    entry->addWidget(start, 1, 1);
    entry->addWidget(fieldCaption(tr("租期结束日期"), this), 1, 2);
    entry->addWidget(end, 1, 3);
    entry->addWidget(fieldCaption(tr("押金"), this), 2, 0);
    entry->addWidget(deposit, 2, 1);
    entry->addWidget(fieldCaption(tr("联系电话"), this), 2, 2);
    entry->addWidget(phone, 2, 3);
    entry->addWidget(fieldCaption(tr("备注"), this), 3, 0);
    // The remark spans columns 1 to 3; the stretch on the empty column 4 keeps the fields at their
    // minimum widths on the left.
    entry->addWidget(remark, 3, 1, 1, 3);
    entry->setColumnStretch(4, 1);

    auto *actions = new QHBoxLayout;
    addButtons(actions, {{tr("保存"), QStringLiteral("save"), [this] { saveReservation(); }},
                         {tr("删除"), QStringLiteral("remove"), [this] { deleteReservation(); }},
                         {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    actions->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(searchGroup);
    layout->addLayout(entry);
    layout->addLayout(actions);
    // The grid alone gets stretch, so extra height goes to the list.
    layout->addWidget(grid(), 1);
}

void ReservationWindow::findRoom()
{
    pickRoom(rooms::Reservations::roomsBeginningWith(m_search->text()));
}

void ReservationWindow::browseRooms()
{
    pickRoom(rooms::Reservations::allRooms());
}

void ReservationWindow::pickRoom(const Statement &statement)
{
    // A shared model: every path after a successful open clears it, so its rows do not linger for
    // the next user of the query.
    QSqlQueryModel *found = databaseConnections()->model(sharedquery::RoomChoice);
    QString error;
    if (!openStatement(found, databaseConnections()->adoacccon(), statement, &error)) {
        showMessage(error);
        return;
    }
    // With no match the focus goes back to the search box for another try.
    if (found->rowCount() == 0) {
        showMessage(rooms::Reservations::noRoomFoundMessage());
        m_search->setFocus();
        found->clear();
        return;
    }
    // With exactly one match that row is taken without asking.
    QSqlRecord room = found->record(0);
    if (found->rowCount() > 1) {
        // Reset before exec so that only a choice made in this picker run counts; still false
        // afterwards, the pick is treated as cancelled and the fields stay as they were.
        RoomPicked = false;
        RoomPickerDialog picker(this);
        picker.exec();
        if (!RoomPicked) {
            found->clear();
            return;
        }
        room = picker.currentRoom();
    }
    // Both fields are set from the same record, so the name always belongs to the number.
    m_fields.setText(QStringLiteral("fjbh"), room.value(QStringLiteral("fjbh")).toString());
    m_fields.setText(QStringLiteral("fjmc"), room.value(QStringLiteral("fjmc")).toString());
    found->clear();
}

bool ReservationWindow::saveReservation()
{
    // Taken by value because check may rewrite the texts, the deposit among them.
    ReservationTexts texts = m_fields.texts();
    rooms::Reservations reservations(databaseConnections()->adoacccon());
    rooms::Reservation reservation;
    const std::optional<Refusal> refusal = reservations.check(texts, &reservation);
    // The deposit text goes back into the box whether or not the check refused, and before
    // readNumber, which reads the box and not texts.
    m_fields.setText(QStringLiteral("yj"), texts.yj);
    if (refusal) {
        m_fields.refuse(*refusal);
        return false;
    }
    const std::optional<Decimal> deposit = readNumber(m_fields.field<QLineEdit>(QStringLiteral("yj")));
    if (!deposit)
        return false;
    reservation.yj = *deposit;
    // Date and operator are never typed: today and the logged-in operator are set at save time.
    reservation.djrq = today();
    reservation.czy = currentOperator().OperatorCode;
    QString error;
    if (!reservations.add(reservation, &error)) {
        showMessage(error);
        return false;
    }
    // The list is reopened before the fields are reset, so the new reservation shows even though
    // the form is then emptied.
    reopen();
    ReservationTexts next;
    next.ksrq = texts.ksrq; // the start date keeps its text
    m_fields.setTexts(next);
    m_search->clear();
    m_search->setFocus();
    return true;
}

void ReservationWindow::deleteReservation()
{
    // With no rows there is no current reservation to delete.
    if (grid()->rowCount() == 0)
        return;
    if (!askYesNo(rooms::Reservations::deleteQuestion()))
        return;
    rooms::Reservations reservations(databaseConnections()->adoacccon());
    QString error;
    // The row is identified by its iid and room number; the list is reopened whether or not the
    // removal worked.
    if (!reservations.remove(grid()->currentValue(QStringLiteral("iid")).toInt(),
                             grid()->currentValue(QStringLiteral("fjbh")).toString(), &error))
        showMessage(error);
    reopen();
}
