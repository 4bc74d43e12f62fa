/*
 * Shows the rooms already open in the shared room-choice model in a grid and lets the operator
 * confirm one or go back. Confirming sets the global RoomPicked flag to true and then accepts;
 * going back sets it to false and then rejects. A caller therefore reads currentRoom() only after
 * the dialog has closed with the flag true. The grid is bound in the constructor, so rows that are
 * present at that moment decide the first current row.
 */
#include "rooms/ui/roompickerdialog.h"

#include "app/databaseconnections.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datagrid.h"
#include "rooms/roompicker.h"
#include "rooms/ui/roomcolumns.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RoomPickerDialog::RoomPickerDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RoomPickerDialog"));
    setWindowTitle(tr("房间信息"));
    setModal(true);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->bind(databaseConnections()->model(sharedquery::RoomChoice), {roomcolumns::column("fjbh"),
                                                                         {QStringLiteral("fjmc"), tr("名称")},
                                                                         roomcolumns::column("fjlx"),
                                                                         {QStringLiteral("fjmj"), tr("面积")},
                                                                         roomcolumns::column("fjzxqk"),
                                                                         {QStringLiteral("fjsb"), tr("房间设备")},
                                                                         roomcolumns::column("fjyt")});
    // When there is at least one row and none is current, the first row becomes current, so "确定"
    // without a click still has a room to return.
    if (m_grid->rowCount() > 0 && m_grid->currentRow() < 0)
        m_grid->setCurrentRow(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Auto-default is switched off on both buttons so that neither of them becomes the button that
    // Enter presses by default.
    for (QPushButton *button : addButtons(this, buttons,
                                          {{tr("确定"), QStringLiteral("confirm"), [this] { confirm(); }},
                                           {tr("返回"), QStringLiteral("back"), [this] { cancel(); }}}))
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(m_grid, &DataGrid::rowActivated, this, &RoomPickerDialog::confirm);
}

void RoomPickerDialog::confirm()
{
    // The flag is set before accept(), so it already holds when exec() returns to the caller.
    RoomPicked = true;
    accept();
}

void RoomPickerDialog::cancel()
{
    RoomPicked = false;
    reject();
}

QSqlRecord RoomPickerDialog::currentRoom() const
{
    return m_grid->currentRecord();
}
