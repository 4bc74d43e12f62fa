/*
 * Lists rooms in one chosen state, free, let or reserved, narrowed by room text, and shows the row
 * count in the status bar. Two grids share the base window's model. The base grid shows room
 * states, while m_reservedGrid, whose fourth column reads fjydzt instead of fjzt, shows
 * reservations. stateChanged shows one grid, shows the print button only with the base grid and
 * empties the model so no rows of the other layout remain. search fills the model through open and
 * refreshes the second grid's columns itself.
 */
#include "reports/ui/rentalsituationwindow.h"

#include "app/databaseconnections.h"
#include "platform/prompt.h"
#include "platform/ui/printoutput.h"
#include "reports/rentalqueries.h"
#include "reports/ui/queryfields.h"
#include "reports/ui/rentalreports.h"
#include "rooms/ui/roomcolumns.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using reports::RentalQueries;

namespace {
const QString QueryName = QStringLiteral("qczqk");
}

RentalSituationWindow::RentalSituationWindow(QWidget *parent) : ListWindow(QueryName, parent)
{
    setObjectName(QStringLiteral("RentalSituationWindow"));
    setWindowTitle(tr("房间出租情况查询"));
    buildLayout();
    // Builds the nineteen-column list with the state field at index 3, the position the reserved
    // variant relies on.
    const auto columnsWithState = [](const char *state) {
        return roomcolumns::columns({"fjbh", "fjmc", "fjlx", state, "fjmj", "fjzxqk", "fjsb", "fjyt", "bjts", "rzjg",
                                     "yzjg", "dbds", "sbds", "czlx", "bzsm", "ksrq", "dqrq", "yfsl", "zqts"});
    };
    setColumns(columnsWithState("fjzt"));
    QList<DataGrid::Column> reserved = columnsWithState("fjzt");
    // Index 3 is the state slot filled by the lambda; the reserved grid reads the reservation
    // state there instead.
    reserved[3].field = QStringLiteral("fjydzt");
    reserved.append({QStringLiteral("czlx"), tr("是否月租")});
    // Binding to model() makes both grids show the same query result.
    m_reservedGrid->bind(model(), reserved);
    // The items were added before the signal was connected, and the button and grids did not exist
    // yet, so the first state is applied explicitly here.
    stateChanged();
}

void RentalSituationWindow::buildLayout()
{
    m_room = new QLineEdit(this);
    m_room->setObjectName(QStringLiteral("room"));
    m_room->setMinimumWidth(160);
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("state"));
    // Being editable, the box passes typed text through the same currentTextChanged path on every
    // change.
    m_state->setEditable(true);
    m_state->addItems({RentalQueries::Free, RentalQueries::Let, RentalQueries::Reserved});
    m_state->setMinimumWidth(100);
    connect(m_state, &QComboBox::currentTextChanged, this, &RentalSituationWindow::stateChanged);
    auto *hint = new QLabel(tr("提示:不输入条件则查询所有记录"), this);
    hint->setStyleSheet(QStringLiteral("color: #0000d0;"));

    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(tr("房间编号\n房间名称"), this));
    strip->addWidget(m_room);
    strip->addWidget(new QLabel(tr("房间状态"), this));
    strip->addWidget(m_state);
    const QList<QPushButton *> buttons =
        addButtons(strip, {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                           {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                           {tr("打印报表"), QStringLiteral("print"), [this] { printReport(); }},
                           {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    // Position 2 is the print button in the order given above; stateChanged hides it for
    // reservations.
    m_print = buttons.at(2);
    strip->addWidget(hint);
    strip->addStretch();

    m_reservedGrid = new DataGrid(this);
    m_reservedGrid->setObjectName(QStringLiteral("reservedGrid"));

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_count = queryfields::statusSum(status, tr("总记录数："), QStringLiteral("count"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(strip);
    layout->addWidget(grid(), 1);
    layout->addWidget(m_reservedGrid, 1);
    layout->addWidget(status);
    resize(1000, 560);
}

void RentalSituationWindow::stateChanged()
{
    const bool roomState = RentalQueries::isRoomState(m_state->currentText());
    grid()->setVisible(roomState);
    m_reservedGrid->setVisible(!roomState);
    m_print->setVisible(roomState);
    // Emptying the model and then refreshing both grids leaves neither grid showing rows or
    // columns left from the previous state.
    model()->clear();
    grid()->refreshColumns();
    m_reservedGrid->refreshColumns();
    m_count->clear();
}

void RentalSituationWindow::search()
{
    const QString state = m_state->currentText();
    // An empty state is refused before any query, and focus goes back to the box.
    if (state.isEmpty()) {
        showMessage(RentalQueries::stateMissingMessage());
        m_state->setFocus();
        return;
    }
    // The count is cleared before open, so a failed query leaves no old count on screen.
    m_count->clear();
    if (!open(RentalQueries::situation(m_room->text(), state)))
        return;
    m_reservedGrid->refreshColumns();
    m_count->setText(QString::number(grid()->rowCount()));
    if (grid()->rowCount() == 0)
        showMessage(RentalQueries::noRoomsMessage());
}

void RentalSituationWindow::printReport()
{
    // With no rows there is nothing to preview, so the action does nothing.
    if (grid()->rowCount() == 0)
        return;
    PrintOutput::preview(*rentalreports::situation(model()), this);
}
