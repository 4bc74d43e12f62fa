/*
 * Lists the rooms of the Rooms shared query under a search strip of buttons. Adding and modifying
 * run their modal dialogs and reopen the list afterwards. Deleting first asks the register whether
 * the room's state allows it, then asks the operator. Importing loads rows from a sheet. After an
 * add or an import with rows, the last row is selected.
 */
#include "rooms/ui/roomlistwindow.h"

#include "app/databaseconnections.h"
#include "data/textformat.h"
#include "data/ui/importpreview.h"
#include "platform/prompt.h"
#include "rooms/roomimport.h"
#include "rooms/roomregister.h"
#include "rooms/ui/editroomdialog.h"
#include "rooms/ui/newroomdialog.h"
#include "rooms/ui/roomcolumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QVBoxLayout>

RoomListWindow::RoomListWindow(QWidget *parent) : ListWindow(sharedquery::Rooms, parent)
{
    setObjectName(QStringLiteral("RoomListWindow"));
    setWindowTitle(tr("房间信息"));
    buildLayout();
    // Seventeen columns; the meter readings are not shown here.
    setColumns(roomcolumns::columns({"fjbh", "fjmc", "fjlx", "fjmj", "fjzxqk", "fjsb", "fjyt", "bjts", "rzjg", "yzjg",
                                     "czlx", "fjzt", "bzsm", "ksrq", "dqrq", "yfsl", "zqts"}));
    open(rooms::RoomRegister::allRooms());
    // Activating a row does the same as the modify button.
    connect(grid(), &DataGrid::rowActivated, this, &RoomListWindow::modifyRoom);
}

void RoomListWindow::buildLayout()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setMinimumWidth(180);
    auto *note = new QLabel(tr("(不输入查询所有记录)"), this);
    note->setStyleSheet(QStringLiteral("color: #0000d0; font-weight: bold;"));

    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(tr("输入房间编号或名称："), this));
    strip->addWidget(m_search);
    strip->addWidget(note);
    addButtons(strip, {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                       {tr("新增房间"), QStringLiteral("add"), [this] { addRoom(); }},
                       {tr("修改房间"), QStringLiteral("modify"), [this] { modifyRoom(); }},
                       {tr("删除房间"), QStringLiteral("remove"), [this] { deleteRoom(); }},
                       {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                       {tr("导入"), QStringLiteral("import"), [this] { importRooms(); }},
                       {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    strip->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(strip);
    layout->addWidget(grid(), 1);
}

void RoomListWindow::search()
{
    open(rooms::RoomRegister::search(m_search->text()));
}

void RoomListWindow::addRoom()
{
    NewRoomDialog dialog(this);
    // Runs on every save, while the dialog stays open, so the list follows each room entered.
    connect(&dialog, &NewRoomDialog::roomSaved, this, [this] {
        reopen();
        grid()->selectLastRow();
    });
    dialog.exec();
}

void RoomListWindow::modifyRoom()
{
    if (grid()->rowCount() == 0)
        return;
    const QSqlRecord row = grid()->currentRecord();
    // Amounts go through textformat::amount, the rest as plain text.
    auto number = [&row](const char *field) { return textformat::amount(row.value(QLatin1String(field))); };
    auto text = [&row](const char *field) { return row.value(QLatin1String(field)).toString(); };

    EditRoomDialog dialog(this);
    dialog.fillOptionLists();
    // The braced list fills RoomTexts in member order, so its order must match the declaration of
    // that struct.
    dialog.setTexts({text("fjbh"), text("fjmc"), text("fjlx"), number("fjmj"), text("fjzxqk"), text("fjsb"),
                     text("fjyt"), text("bjts"), number("rzjg"), number("yzjg"), number("dbds"), number("sbds"),
                     text("czlx"), text("bzsm")});
    dialog.exec();
    // Reopened after every close of the dialog, saved or not.
    reopen();
}

void RoomListWindow::deleteRoom()
{
    if (grid()->rowCount() == 0)
        return;
    const QString fjbh = grid()->currentValue(QStringLiteral("fjbh")).toString();
    // Both the room state and the reservation state decide; a refused room gets a message and no
    // question.
    if (!rooms::RoomRegister::mayDelete(grid()->currentValue(QStringLiteral("fjzt")).toString(),
                                        grid()->currentValue(QStringLiteral("fjydzt")).toString())) {
        showMessage(rooms::RoomRegister::deleteRefusedMessage());
        return;
    }
    if (!askYesNo(rooms::RoomRegister::deleteQuestion(fjbh)))
        return;
    rooms::RoomRegister reg(databaseConnections()->adoacccon());
    QString error;
    if (!reg.remove(fjbh, &error))
        showMessage(error);
    // Reopened even when the removal failed, so the grid shows what the table holds.
    reopen();
}

void RoomListWindow::importRooms()
{
    rooms::RoomImport import(databaseConnections()->adoacccon());
    // Nothing is refreshed when no row was imported.
    if (importFromSheet(this, import) == 0)
        return;
    reopen();
    grid()->selectLastRow();
}
