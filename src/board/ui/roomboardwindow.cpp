/*
 * Runs the room board window: it builds the tool bar, tile view and status line, reads the tiles
 * of the chosen category into the view, and rereads them every RefreshMs through the timer. Every
 * read goes through m_board; a success replaces the tiles and clears the status line's failure,
 * and a failure keeps the tiles and reports the reason, with a message box only when the operator
 * asked. The lease, charges and cancel actions close the pop-ups, stop the timer and hold an
 * ActionEnd, so once the action returns the board is rebuilt in place and the timer started again.
 */
#include "board/ui/roomboardwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "app/ui/windowcatalogue.h"
#include "board/lettingcancellation.h"
#include "board/ui/boardstatusline.h"
#include "board/ui/boardtoolbar.h"
#include "board/ui/tilemodel.h"
#include "board/ui/tileview.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using board::RoomAction;
using board::RoomActions;

// Scope guard for an action: declared after the early refusals, so every later return, including a
// read failure or a declined question, still rebuilds and restarts the timer.
class RoomBoardWindow::ActionEnd
{
public:
    explicit ActionEnd(RoomBoardWindow &board) : m_board(board) {}
    ~ActionEnd()
    {
        // Rebuilds keeping the scroll place, so a finished action does not jump the view.
        m_board.rebuild(true);
        m_board.m_timer.start();
    }
    ActionEnd(const ActionEnd &) = delete;
    ActionEnd &operator=(const ActionEnd &) = delete;

private:
    RoomBoardWindow &m_board;
};

// Order matters: the tool bar's combo boxes exist only after buildLayout, fillChoices must fill
// the category before rebuild can read, and the timer starts last.
RoomBoardWindow::RoomBoardWindow(QWidget *parent) : QWidget(parent), m_board(databaseConnections()->adoacccon())
{
    setObjectName(QStringLiteral("RoomBoardWindow"));
    setWindowTitle(tr("房间出租续租退租管理"));
    m_timer.setObjectName(QStringLiteral("refreshTimer"));
    m_timer.setInterval(RefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &RoomBoardWindow::refresh);

    buildLayout();
    fillChoices();
    rebuild(true);
    m_timer.start();
}

RoomBoardWindow::~RoomBoardWindow() = default;

void RoomBoardWindow::buildLayout()
{
    m_toolBar = new BoardToolBar(this);
    m_view = new TileView(this);
    m_statusLine = new BoardStatusLine(this);
    // Needs both the tool bar and the view, since commands add buttons to one and entries to the
    // other's menu.
    addCommands();
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) { selectTile(index.row()); });
    // A double click always goes to the charges action, with the double-click variant of its
    // messages.
    connect(m_view, &QListView::doubleClicked, this, [this] { roomCharges(true); });
    connect(m_view, &TileView::popUpRequested, this, &RoomBoardWindow::showSelectedPopUp);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_statusLine);
}

void RoomBoardWindow::addCommands()
{
    enum class InMenu { No, Yes, AfterSeparator };
    struct Command
    {
        QString caption;
        QString name;
        void (RoomBoardWindow::*action)();
        InMenu inMenu;
    };
    // Each command gets a tool bar button; Yes and AfterSeparator also put it into the view's
    // menu, so the menu runs rent, renew, check-out, charges, a separator, then cancel letting.
    // The pointer takes no arguments, which is why charges goes through chargesButton rather than
    // roomCharges.
    const QList<Command> commands = {
        {tr("房间出租"), QStringLiteral("rent"), &RoomBoardWindow::rentRoom, InMenu::Yes},
        {tr("房间续租"), QStringLiteral("renew"), &RoomBoardWindow::renewRoom, InMenu::Yes},
        {tr("退租管理"), QStringLiteral("checkOut"), &RoomBoardWindow::checkOutRoom, InMenu::Yes},
        {tr("房间收费"), QStringLiteral("charges"), &RoomBoardWindow::chargesButton, InMenu::Yes},
        {tr("刷新房间"), QStringLiteral("refresh"), &RoomBoardWindow::refreshRooms, InMenu::No},
        {tr("出租取消"), QStringLiteral("cancelLetting"), &RoomBoardWindow::cancelLetting, InMenu::AfterSeparator},
        {tr("返回"), QStringLiteral("back"), &RoomBoardWindow::closeBoard, InMenu::No}};
    for (const Command &command : commands) {
        connect(m_toolBar->addButton(command.caption, command.name), &QPushButton::clicked, this, command.action);
        if (command.inMenu == InMenu::No)
            continue;
        if (command.inMenu == InMenu::AfterSeparator)
            m_view->menu()->addSeparator();
        QAction *entry = m_view->menu()->addAction(command.caption);
        entry->setObjectName(command.name);
        connect(entry, &QAction::triggered, this, command.action);
    }
    const BoardToolBar::Queries queries = m_toolBar->addQueries();
    connect(queries.quickQuery, &QPushButton::clicked, this, &RoomBoardWindow::quickQuery);
    connect(queries.categoryQuery, &QPushButton::clicked, this, &RoomBoardWindow::categoryQuery);
}

void RoomBoardWindow::fillChoices()
{
    QString error;
    // Both reads share one error string, and the tool bar is filled with empty lists for whichever
    // read failed.
    const std::optional<QStringList> uses = m_board.uses(&error);
    const std::optional<QStringList> numbers = m_board.roomNumbers(&error);
    m_toolBar->fillChoices(uses.value_or(QStringList()), numbers.value_or(QStringList()));
    if (!uses || !numbers)
        readFailed(error, Asked::ByBoard);
}

void RoomBoardWindow::closeEvent(QCloseEvent *event)
{
    // Stopping the timer and closing the pop-ups keeps any refresh or pop-up from outliving the
    // board.
    m_timer.stop();
    closePopUps();
    QWidget::closeEvent(event);
}

QListView *RoomBoardWindow::view() const
{
    return m_view;
}

TileModel *RoomBoardWindow::model() const
{
    return m_view->tiles();
}

QString RoomBoardWindow::selectedRoom() const
{
    return m_view->selectedRoom();
}

void RoomBoardWindow::rebuild(bool keepPlace, Asked asked)
{
    const std::optional<QString> use = m_toolBar->chosenUse();
    // With no category chosen nothing is read and the board stays as it is; refresh and
    // categoryQuery pick "所有" first so that their reads happen.
    if (!use)
        return;
    QString error;
    if (std::optional<QList<board::TileRow>> rows = m_board.tiles(*use, today(), &error))
        showRows(std::move(*rows), keepPlace);
    else
        readFailed(error, asked);
}

void RoomBoardWindow::showRows(QList<board::TileRow> rows, bool keepPlace)
{
    m_view->showRows(std::move(rows), keepPlace);
    m_statusLine->showCounts(model()->counts());
    // Only a successful read clears the failure, so the status line keeps saying why until the
    // board reads again.
    m_statusLine->clearFailure();
}

void RoomBoardWindow::readFailed(const QString &reason, Asked asked)
{
    // The timer's refresh says it in the status line only, so that a database gone away does not flood the
    // operator with a message every few seconds.
    m_statusLine->showFailure(reason);
    if (asked == Asked::ByOperator)
        showMessage(board::readFailure(reason));
}

QString RoomBoardWindow::countsText() const
{
    return m_statusLine->countsText();
}

QString RoomBoardWindow::failureText() const
{
    return m_statusLine->failureText();
}

void RoomBoardWindow::refresh()
{
    // Restarting after the rebuild makes the next interval count from the end of this read, not
    // from when it began.
    m_timer.stop();
    m_toolBar->chooseAllWhenNoneChosen();
    rebuild(true);
    m_timer.start();
}

void RoomBoardWindow::refreshRooms()
{
    m_timer.stop();
    rebuild(true, Asked::ByOperator);
    m_timer.start();
}

void RoomBoardWindow::categoryQuery()
{
    m_toolBar->chooseAllWhenNoneChosen();
    m_timer.stop();
    rebuild(false, Asked::ByOperator);
    m_timer.start();
}

void RoomBoardWindow::quickQuery()
{
    const QString fjbh = m_toolBar->typedRoom();
    // An empty number is refused before the timer is touched, so the refresh goes on.
    if (fjbh.isEmpty()) {
        showMessage(RoomActions::emptyRoomNumber());
        return;
    }
    m_timer.stop();
    QString error;
    std::optional<QList<board::TileRow>> rows = m_board.tileOf(fjbh, today(), &error);
    if (!rows || rows->isEmpty()) {
        // The board keeps what it shows, and keeps refreshing it.
        if (rows)
            showMessage(RoomActions::noSuchRoom(fjbh));
        else
            readFailed(error, Asked::ByOperator);
        // On a failed or empty lookup the timer is restarted here, since nothing else will.
        m_timer.start();
        return;
    }
    // The one tile stays until the next rebuild by a button or an action.
    showRows(std::move(*rows), false);
}

void RoomBoardWindow::selectTile(int row)
{
    // The pop-up shows only when the view accepts the row as selected.
    if (m_view->selectRow(row))
        showPopUp(model()->tile(row).fjbh);
}

void RoomBoardWindow::showSelectedPopUp()
{
    if (!selectedRoom().isEmpty())
        showPopUp(selectedRoom());
}

void RoomBoardWindow::closePopUps()
{
    m_view->closePopUps();
}

void RoomBoardWindow::showPopUp(const QString &fjbh)
{
    QString error;
    const std::optional<board::PopUpText> popUp = m_board.popUp(fjbh, Clock::current().now(), &error);
    // A failure goes to the status line only, never a message box, and a pop-up that still came
    // back is shown anyway.
    if (!error.isEmpty())
        m_statusLine->showFailure(error);
    if (popUp)
        m_view->showPopUp(*popUp);
}

std::optional<board::BoardRoom> RoomBoardWindow::readRoom(const QString &fjbh)
{
    QString error;
    std::optional<board::BoardRoom> room = m_board.room(fjbh, &error);
    // The failure is said in a message here; the caller only sees an empty result and does nothing
    // more.
    if (!room)
        showMessage(RoomActions::roomNotRead(fjbh, error));
    return room;
}

void RoomBoardWindow::follow(const board::Decision &decision)
{
    for (const QString &message : decision.messages)
        showMessage(message);
    // Asking for the reserved guest wins over the window key; with neither, only the messages are
    // shown.
    if (decision.asksForReservedGuest)
        rentToReservedGuest(decision.arguments);
    else if (!decision.windowKey.isEmpty())
        openRoomWindow(decision.windowKey, decision.arguments);
}

void RoomBoardWindow::openRoomWindow(const QString &key, const board::BoardRoom &room)
{
    openRoomWindow(key, RoomActions::argumentsFor(room));
}

void RoomBoardWindow::openRoomWindow(const QString &key, const windowcatalogue::RoomArguments &arguments)
{
    const windowcatalogue::RoomWindow window = windowcatalogue::roomWindow(key);
    // A key with no window in the catalogue opens nothing and leaves the timer running.
    if (!window)
        return;
    // A refresh must never run under a modal window of the board.
    m_timer.stop();
    window(this, arguments);
}

void RoomBoardWindow::chargesButton()
{
    roomCharges(false);
}

void RoomBoardWindow::closeBoard()
{
    close();
}

void RoomBoardWindow::roomCharges(bool byDoubleClick)
{
    const RoomAction action = byDoubleClick ? RoomAction::ChargesByDoubleClick : RoomAction::Charges;
    // Here the refusal text that withoutRoom returns is not shown; the method only returns when
    // there is one.
    if (RoomActions::withoutRoom(action, !selectedRoom().isEmpty()))
        return;
    // The room is taken before the pop-ups close, and charges use CheckOutPlace::None, so unlike
    // the lease actions no check-out place is read.
    const QString fjbh = selectedRoom();
    closePopUps();
    const ActionEnd end(*this);
    if (const std::optional<board::BoardRoom> room = readRoom(fjbh))
        follow(RoomActions::decide(action, board::CheckOutPlace::None, *room));
}

void RoomBoardWindow::runLeaseAction(RoomAction action)
{
    if (const std::optional<QString> refusal = RoomActions::withoutRoom(action, !selectedRoom().isEmpty())) {
        showMessage(*refusal);
        return;
    }
    const QString fjbh = selectedRoom();
    closePopUps();
    const ActionEnd end(*this);
    QString error;
    // The check-out place is read through both connections; the decision for the action depends on
    // it.
    const std::optional<board::CheckOutPlace> place =
        board::checkOutPlace(databaseConnections()->adoacccon(), databaseConnections()->bdado(), fjbh, &error);
    if (!place) {
        // After this return the ActionEnd above still rebuilds and restarts the timer.
        showMessage(board::readFailure(error));
        return;
    }
    m_timer.stop();
    if (const std::optional<board::BoardRoom> room = readRoom(fjbh))
        follow(RoomActions::decide(action, *place, *room));
}

void RoomBoardWindow::rentRoom()
{
    runLeaseAction(RoomAction::Rent);
}

void RoomBoardWindow::rentToReservedGuest(windowcatalogue::RoomArguments arguments)
{
    QString error;
    const std::optional<board::ReservationNote> note = m_board.reservation(arguments.fjbh, &error);
    if (!note) {
        showMessage(board::readFailure(error));
        return;
    }
    // When the operator declines, nothing opens; the caller's ActionEnd still rebuilds the board.
    if (!askYesNo(RoomActions::reservedGuestQuestion(*note)))
        return;
    // Rent-out releases the reservation in the transaction of the lease it stores.
    arguments.reservedGuest = true;
    openRoomWindow(windowcatalogue::RentOutKey, arguments);
}

void RoomBoardWindow::renewRoom()
{
    runLeaseAction(RoomAction::Renew);
}

void RoomBoardWindow::checkOutRoom()
{
    runLeaseAction(RoomAction::CheckOut);
}

void RoomBoardWindow::cancelLetting()
{
    const QString fjbh = selectedRoom();
    // Refused unless a room is selected and the current operator is an administrator.
    if (const std::optional<QString> refusal =
            RoomActions::cancelRefusal(!fjbh.isEmpty(), currentOperator().isAdmin())) {
        showMessage(*refusal);
        return;
    }
    // The caption is taken while the tile is still on the board, for the question.
    const QString caption = m_view->captionOf(fjbh);
    closePopUps();
    const ActionEnd end(*this);
    m_timer.stop();
    if (!askYesNo(RoomActions::cancelQuestion(caption)))
        return;
    QString error;
    const board::LettingCancellation::Outcome outcome =
        board::LettingCancellation(databaseConnections()->adoacccon(), databaseConnections()->bdado())
            .cancel(fjbh, today(), &error);
    // An empty message for the outcome shows nothing.
    if (const QString message = RoomActions::cancelOutcome(outcome, fjbh, error); !message.isEmpty())
        showMessage(message);
}
