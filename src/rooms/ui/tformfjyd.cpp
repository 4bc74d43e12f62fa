/*
 * Reservation window: a search group finds a room, entry fields hold one reservation, and a grid
 * lists reservations from the shared qfjyd model. Finding a room opens the shared qfjcx model with
 * its own statement. One match fills the number and name directly, several go through the modal
 * TFormdcfjxx picker, and qfjcx is cleared on every outcome except a failed open. Saving lets
 * rooms::Reservations check the texts, then stamps today's date and the current operator and adds
 * the record. Deleting removes a reservation by iid and room number, and both saving and deleting
 * end in reopen().
 */
#include "rooms/ui/tformfjyd.h"

#include "app/dbhouse.h"
#include "app/operatorcontext.h"
#include "data/textformat.h"
#include "data/ui/datagrid.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "data/ui/gridexport.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "rooms/roompicker.h"
#include "rooms/ui/tformdcfjxx.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVBoxLayout>

using rooms::ReservationField;

TFormfjyd::TFormfjyd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formfjyd"));
    setWindowTitle(tr("房间预定管理"));
    buildLayout();

    // m_statement stays at the full reservation list. Finding a room uses its own statement and
    // never changes this one.
    m_statement = rooms::Reservations::all();
    // The leading "序号" column keeps the room number in the export, which leaves out a grid's first column.
    m_grid->bind(model(), {{QStringLiteral("fjbh"), tr("房间编号")},
                           {QStringLiteral("fjmc"), tr("房间名称")},
                           {QStringLiteral("ksrq"), tr("租期开始日期")},
                           {QStringLiteral("jsrq"), tr("结束日期")},
                           {QStringLiteral("yj"), tr("押金")},
                           {QStringLiteral("tell"), tr("联系电话")},
                           {QStringLiteral("bz"), tr("备注")},
                           {QStringLiteral("djrq"), tr("登记日期")},
                           {QStringLiteral("czy"), tr("操作员")}});
    reopen();
    // The start date defaults to today's date.
    m_start->setText(textformat::date(today()));

    connect(button(tr("查询")), &QPushButton::clicked, this, &TFormfjyd::findRoom);
    connect(button(tr("全部浏览")), &QPushButton::clicked, this, &TFormfjyd::browseRooms);
    connect(button(tr("保存")), &QPushButton::clicked, this, &TFormfjyd::saveReservation);
    connect(button(tr("删除")), &QPushButton::clicked, this, &TFormfjyd::deleteReservation);
    connect(button(tr("导出Excel")), &QPushButton::clicked, this, &TFormfjyd::exportGrid);
    connect(button(tr("返回")), &QPushButton::clicked, this, &QWidget::close);
    // The name belongs to the room that was found; a number typed by hand has none.
    connect(m_number, &QLineEdit::textEdited, m_name, &QLineEdit::clear);
}

TFormfjyd::~TFormfjyd()
{
    // The shared data module is checked first. When it is present, its qfjyd model is emptied as
    // the window goes.
    if (Tdbhouse *data = dbhouse())
        data->model(QStringLiteral("qfjyd"))->clear();
}

void TFormfjyd::buildLayout()
{
    // Every button made through this helper is recorded in m_buttons, which button() searches by
    // caption.
    auto makeButton = [this](const QString &caption) {
        auto *b = new QPushButton(caption, this);
        m_buttons << b;
        return b;
    };
    auto makeBox = [this](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumWidth(170);
        return box;
    };

    auto *searchGroup = new QGroupBox(tr("查询条件"), this);
    m_search = new QLineEdit(searchGroup);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setMinimumWidth(170);
    auto *searchRow = new QHBoxLayout(searchGroup);
    searchRow->addWidget(new QLabel(tr("房间编号"), searchGroup));
    searchRow->addWidget(m_search);
    searchRow->addWidget(makeButton(tr("查询")));
    searchRow->addWidget(makeButton(tr("全部浏览")));
    searchRow->addStretch();

    m_number = makeBox("fjbh");
    m_name = makeBox("fjmc");
    // The name box is read-only: only pickRoom fills it, and typing in the number box clears it.
    m_name->setReadOnly(true);
    m_start = new DateField(this);
    m_start->setObjectName(QStringLiteral("ksrq"));
    m_end = new DateField(this);
    m_end->setObjectName(QStringLiteral("jsrq"));
    m_deposit = makeBox("yj");
    m_phone = makeBox("tell");
    m_remark = makeBox("bz");
    for (DateField *date : {m_start, m_end})
        date->lineEdit()->setMinimumWidth(170);
    // Each date field hands focus on to the next field, from start to end to deposit.
    m_start->setNextField(m_end->lineEdit());
    m_end->setNextField(m_deposit);

    auto *entry = new QGridLayout;
    entry->setHorizontalSpacing(8);
    entry->setVerticalSpacing(8);
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    entry->addWidget(label(tr("房间编号")), 0, 0);
    entry->addWidget(m_number, 0, 1);
    entry->addWidget(label(tr("房间名称")), 0, 2);
    entry->addWidget(m_name, 0, 3);
    entry->addWidget(label(tr("租期开始日期")), 1, 0);
    entry->addWidget(m_start, 1, 1);
    entry->addWidget(label(tr("租期结束日期")), 1, 2);
    entry->addWidget(m_end, 1, 3);
    entry->addWidget(label(tr("押金")), 2, 0);
    entry->addWidget(m_deposit, 2, 1);
    entry->addWidget(label(tr("联系电话")), 2, 2);
    entry->addWidget(m_phone, 2, 3);
    entry->addWidget(label(tr("备注")), 3, 0);
    // The remark box spans three grid columns, across the width of both field pairs.
    entry->addWidget(m_remark, 3, 1, 1, 3);
    entry->setColumnStretch(4, 1);

    auto *actions = new QHBoxLayout;
    for (const QString &caption : {tr("保存"), tr("删除"), tr("导出Excel"), tr("返回")})
        actions->addWidget(makeButton(caption));
    actions->addStretch();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(searchGroup);
    layout->addLayout(entry);
    layout->addLayout(actions);
    layout->addWidget(m_grid, 1);
}

QPushButton *TFormfjyd::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

QSqlQueryModel *TFormfjyd::model() const
{
    return dbhouse()->model(QStringLiteral("qfjyd"));
}

// Maps the field named in a refusal to the widget that should take focus; for the dates this is
// the inner line edit. The return after the switch covers a value outside the listed enumerators.
QWidget *TFormfjyd::field(ReservationField which) const
{
    switch (which) {
    case ReservationField::Number:
        return m_number;
    case ReservationField::Name:
        return m_name;
    case ReservationField::Start:
        return m_start->lineEdit();
    case ReservationField::End:
        return m_end->lineEdit();
    case ReservationField::Deposit:
        return m_deposit;
    case ReservationField::Phone:
        return m_phone;
    case ReservationField::Remark:
        return m_remark;
    }
    return m_number;
}

void TFormfjyd::reopen()
{
    QString error;
    if (!openStatement(model(), dbhouse()->adoacccon(), m_statement, &error))
        showMessage(error);
    m_grid->refreshColumns();
    // Only an unset current row moves to the first row; an empty list leaves no row current.
    if (m_grid->currentRow() < 0 && m_grid->rowCount() > 0)
        m_grid->setCurrentRow(0);
}

void TFormfjyd::findRoom()
{
    pickRoom(rooms::Reservations::roomsBeginningWith(m_search->text()));
}

void TFormfjyd::browseRooms()
{
    pickRoom(rooms::Reservations::allRooms());
}

void TFormfjyd::pickRoom(const Statement &statement)
{
    // qfjcx is opened here with the search statement before any picker is created.
    QSqlQueryModel *found = dbhouse()->model(QStringLiteral("qfjcx"));
    QString error;
    if (!openStatement(found, dbhouse()->adoacccon(), statement, &error)) {
        showMessage(error);
        return;
    }
    // No match: a message is shown, focus goes back to the search box and the model is emptied.
    if (found->rowCount() == 0) {
        showMessage(rooms::Reservations::noRoomFoundMessage());
        m_search->setFocus();
        found->clear();
        return;
    }
    // With exactly one row that row is taken, and no picker is shown.
    QSqlRecord room = found->record(0);
    if (found->rowCount() > 1) {
        // RoomPicked is reset first so a true left over from an earlier pick cannot count as a
        // confirmation.
        RoomPicked = false;
        TFormdcfjxx picker(this);
        picker.exec();
        // A picker closed without confirming leaves the number and name boxes as they were.
        if (!RoomPicked) {
            found->clear();
            return;
        }
        room = picker.currentRoom();
    }
    m_number->setText(room.value(QStringLiteral("fjbh")).toString());
    m_name->setText(room.value(QStringLiteral("fjmc")).toString());
    // The chosen room's values are now in the boxes, so the shared model can be emptied.
    found->clear();
}

bool TFormfjyd::saveReservation()
{
    rooms::ReservationTexts texts{m_number->text(),  m_name->text(),  m_start->text(), m_end->text(),
                                  m_deposit->text(), m_phone->text(), m_remark->text()};
    rooms::Reservations reservations(dbhouse()->adoacccon());
    rooms::Reservation reservation;
    // check() fills reservation on success; on refusal it gives a message and the field to focus.
    const std::optional<rooms::ReservationRefusal> refusal = reservations.check(texts, &reservation);
    // The deposit text that check() may have changed is written back to the box before the outcome
    // is looked at, so it shows even after a refusal.
    m_deposit->setText(texts.yj);
    if (refusal) {
        showMessage(refusal->message);
        field(refusal->field)->setFocus();
        return false;
    }
    // readNumber parses the deposit as it now stands; when it yields nothing, the save stops
    // without adding.
    const std::optional<double> deposit = readNumber(m_deposit);
    if (!deposit)
        return false;
    reservation.yj = *deposit;
    // The registration date and the operator code come from the clock and the login context, not
    // from the entry fields.
    reservation.djrq = today();
    reservation.czy = currentOperator().OperatorCode;
    QString error;
    if (!reservations.add(reservation, &error)) {
        showMessage(error);
        return false;
    }
    // After a successful add the list reloads and the text boxes, including search, are cleared.
    // The end date is emptied while the start date keeps its value.
    reopen();
    for (QLineEdit *box : {m_number, m_name, m_deposit, m_phone, m_remark, m_search})
        box->clear();
    m_end->setText(QString());
    m_search->setFocus();
    return true;
}

void TFormfjyd::deleteReservation()
{
    if (m_grid->rowCount() == 0)
        return;
    // The question comes before any database work; a no leaves everything untouched.
    if (!askYesNo(rooms::Reservations::deleteQuestion()))
        return;
    rooms::Reservations reservations(dbhouse()->adoacccon());
    QString error;
    // iid selects the reservation, and the room number is passed along with it so the room's
    // record can be handled with it.
    if (!reservations.remove(m_grid->currentValue(QStringLiteral("iid")).toInt(),
                             m_grid->currentValue(QStringLiteral("fjbh")).toString(), &error))
        showMessage(error);
    // The list is reloaded even when the removal reported an error.
    reopen();
}

void TFormfjyd::exportGrid()
{
    // With an empty grid nothing is exported.
    if (m_grid->rowCount() > 0)
        ExportGridToExcel(m_grid);
}
