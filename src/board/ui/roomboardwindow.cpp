#include "board/ui/roomboardwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "app/ui/windowcatalogue.h"
#include "board/lettingcancellation.h"
#include "board/ui/roompopup.h"
#include "board/ui/tiledelegate.h"
#include "board/ui/tilemodel.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

using board::TileState;

namespace {

const QString AllRooms = QStringLiteral("所有");

QString noSuchRoomMessage(const QString &fjbh)
{
    return QStringLiteral("没有找到房间号为：%1 的房间！").arg(fjbh);
}

// The wallpaper behind the tiles, a quiet pattern repeated over the view.
QPixmap wallpaper()
{
    QPixmap tile(24, 24);
    tile.fill(QColor(236, 242, 248));
    QPainter painter(&tile);
    painter.setPen(QColor(222, 231, 241));
    painter.drawLine(0, 23, 23, 0);
    painter.drawPoint(6, 6);
    return tile;
}

} // namespace

class RoomBoardWindow::ActionEnd
{
public:
    explicit ActionEnd(RoomBoardWindow &board) : m_board(board) {}
    ~ActionEnd()
    {
        m_board.rebuild(true);
        m_board.m_timer.start();
    }
    ActionEnd(const ActionEnd &) = delete;
    ActionEnd &operator=(const ActionEnd &) = delete;

private:
    RoomBoardWindow &m_board;
};

RoomBoardWindow::RoomBoardWindow(QWidget *parent) : QWidget(parent), m_board(databaseConnections()->adoacccon())
{
    setObjectName(QStringLiteral("RoomBoardWindow"));
    setWindowTitle(tr("房间出租续租退租管理"));
    setProperty("openMaximized", true);
    m_timer.setObjectName(QStringLiteral("refreshTimer"));
    m_timer.setInterval(RefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &RoomBoardWindow::refresh);
    m_popUp = new RoomPopUp(this);

    buildLayout();
    fillChoices();
    if (std::optional<QList<board::TileRow>> rows = m_board.tiles(QString(), today()))
        showRows(std::move(*rows), true);
    m_category->setCurrentIndex(0);
    m_timer.start();
}

RoomBoardWindow::~RoomBoardWindow() = default;

void RoomBoardWindow::buildLayout()
{
    buildView();
    buildContextMenu();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(buildToolbar());
    layout->addWidget(m_view, 1);
    layout->addWidget(buildStatusLine());
}

QWidget *RoomBoardWindow::buildToolbar()
{
    // A tool bar: what does not fit a narrow window moves into its overflow menu.
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("boardToolbar"));
    bar->setMovable(false);
    const auto addButton = [this, bar](const QString &caption, const QString &name, void (RoomBoardWindow::*action)()) {
        auto *button = new QPushButton(caption, bar);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, action);
        bar->addWidget(button);
    };
    addButton(tr("房间出租"), QStringLiteral("rent"), &RoomBoardWindow::rentRoom);
    addButton(tr("房间续租"), QStringLiteral("renew"), &RoomBoardWindow::renewRoom);
    addButton(tr("退租管理"), QStringLiteral("checkOut"), &RoomBoardWindow::checkOutRoom);
    addButton(tr("房间收费"), QStringLiteral("charges"), &RoomBoardWindow::chargesButton);
    addButton(tr("刷新房间"), QStringLiteral("refresh"), &RoomBoardWindow::refreshRooms);
    addButton(tr("出租取消"), QStringLiteral("cancelLetting"), &RoomBoardWindow::cancelLetting);
    addButton(tr("返回"), QStringLiteral("back"), &RoomBoardWindow::closeBoard);
    bar->addSeparator();
    const auto caption = [bar](const QString &text) {
        auto *label = new QLabel(text, bar);
        label->setContentsMargins(8, 0, 4, 0);
        bar->addWidget(label);
    };
    caption(tr("输入房间号"));
    m_roomNumber = new QComboBox(bar);
    m_roomNumber->setObjectName(QStringLiteral("roomNumber"));
    m_roomNumber->setEditable(true);
    m_roomNumber->setInsertPolicy(QComboBox::NoInsert);
    m_roomNumber->setMinimumWidth(100);
    bar->addWidget(m_roomNumber);
    addButton(tr("快速查询"), QStringLiteral("quickQuery"), &RoomBoardWindow::quickQuery);
    bar->addSeparator();
    caption(tr("按房间用途分类："));
    m_category = new QComboBox(bar);
    m_category->setObjectName(QStringLiteral("category"));
    m_category->setMinimumWidth(100);
    bar->addWidget(m_category);
    addButton(tr("分类查询"), QStringLiteral("categoryQuery"), &RoomBoardWindow::categoryQuery);
    return bar;
}

QWidget *RoomBoardWindow::buildStatusLine()
{
    // The legend and the counts in one: each state's picture, its name and how many rooms shown are in it.
    auto *line = new QWidget(this);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    const auto entry = [line, row](const QPixmap &picture, const QString &name) {
        auto *icon = new QLabel(line);
        icon->setPixmap(picture);
        row->addWidget(icon);
        auto *count = new QLabel(line);
        count->setObjectName(name);
        row->addWidget(count);
        row->addSpacing(10);
        return count;
    };
    const QList<QPair<TileState, QString>> states = {{TileState::Free, QStringLiteral("countFree")},
                                                     {TileState::Let, QStringLiteral("countLet")},
                                                     {TileState::Reserved, QStringLiteral("countReserved")},
                                                     {TileState::Leaving, QStringLiteral("countLeaving")}};
    for (const auto &[state, name] : states)
        m_counts << entry(TileDelegate::legendPicture(state, false), name);
    m_counts << entry(TileDelegate::legendPicture(TileState::Let, true), QStringLiteral("countWarning"));
    m_counts << new QLabel(line);
    m_counts.constLast()->setObjectName(QStringLiteral("countTotal"));
    row->addWidget(m_counts.constLast());
    row->addStretch();
    return line;
}

void RoomBoardWindow::buildView()
{
    m_model = new TileModel(this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("tiles"));
    m_view->setViewMode(QListView::IconMode);
    m_view->setMovement(QListView::Static);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setWrapping(true);
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(4);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragEnabled(false);
    m_view->setSelectionRectVisible(false);
    m_view->setItemDelegate(new TileDelegate(m_view));
    m_view->setModel(m_model);
    QPalette palette = m_view->palette();
    palette.setBrush(QPalette::Base, QBrush(wallpaper()));
    m_view->setPalette(palette);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->installEventFilter(this);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) { selectTile(index.row()); });
    connect(m_view, &QListView::doubleClicked, this, [this] { roomCharges(true); });
    connect(m_view, &QListView::customContextMenuRequested, this, &RoomBoardWindow::showContextMenu);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &RoomBoardWindow::currentTileChanged);
}

void RoomBoardWindow::buildContextMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("tileMenu"));
    const auto add = [this](const QString &caption, const QString &name, void (RoomBoardWindow::*action)()) {
        QAction *entry = m_menu->addAction(caption);
        entry->setObjectName(name);
        connect(entry, &QAction::triggered, this, action);
    };
    add(tr("房间出租"), QStringLiteral("rent"), &RoomBoardWindow::rentRoom);
    add(tr("房间续租"), QStringLiteral("renew"), &RoomBoardWindow::renewRoom);
    add(tr("退租管理"), QStringLiteral("checkOut"), &RoomBoardWindow::checkOutRoom);
    add(tr("房间收费"), QStringLiteral("charges"), &RoomBoardWindow::chargesButton);
    m_menu->addSeparator();
    add(tr("出租取消"), QStringLiteral("cancelLetting"), &RoomBoardWindow::cancelLetting);
}

void RoomBoardWindow::fillChoices()
{
    m_category->addItem(AllRooms);
    m_category->addItems(m_board.uses());
    m_roomNumber->addItems(m_board.roomNumbers());
    m_roomNumber->setCurrentIndex(-1);
}

void RoomBoardWindow::showContextMenu(const QPoint &position)
{
    const QModelIndex index = m_view->indexAt(position);
    if (!index.isValid())
        return;
    m_view->setCurrentIndex(index);
    m_menu->popup(m_view->viewport()->mapToGlobal(position));
}

bool RoomBoardWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            showSelectedPopUp();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RoomBoardWindow::closeEvent(QCloseEvent *event)
{
    m_timer.stop();
    closePopUps();
    QWidget::closeEvent(event);
}

void RoomBoardWindow::currentTileChanged(const QModelIndex &current)
{
    m_selectedRoom = current.isValid() ? m_model->tile(current.row()).fjbh : QString();
}

void RoomBoardWindow::rebuild(bool keepPlace)
{
    if (m_category->currentIndex() < 0)
        return;
    const QString use = m_category->currentIndex() == 0 ? QString() : m_category->currentText();
    if (std::optional<QList<board::TileRow>> rows = m_board.tiles(use, today()))
        showRows(std::move(*rows), keepPlace);
}

void RoomBoardWindow::showRows(QList<board::TileRow> rows, bool keepPlace)
{
    const QString selected = m_selectedRoom;
    const int horizontal = m_view->horizontalScrollBar()->value();
    const int vertical = m_view->verticalScrollBar()->value();
    if (m_model->update(std::move(rows))) {
        m_view->doItemsLayout();
        restoreSelection(selected);
        if (keepPlace) {
            m_view->horizontalScrollBar()->setValue(horizontal);
            m_view->verticalScrollBar()->setValue(vertical);
        } else if (m_view->currentIndex().isValid()) {
            m_view->scrollTo(m_view->currentIndex());
        } else {
            m_view->scrollToTop();
        }
    }
    showCounts();
}

void RoomBoardWindow::restoreSelection(const QString &fjbh)
{
    const int row = fjbh.isEmpty() ? -1 : m_model->rowOf(fjbh);
    if (row < 0) {
        m_view->selectionModel()->clear();
        m_selectedRoom.clear();
        return;
    }
    m_view->selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
}

void RoomBoardWindow::showCounts()
{
    const board::StateCounts &counts = m_model->counts();
    const QList<QPair<TileState, int>> states = {{TileState::Free, counts.free},
                                                 {TileState::Let, counts.let},
                                                 {TileState::Reserved, counts.reserved},
                                                 {TileState::Leaving, counts.leaving}};
    for (qsizetype i = 0; i < states.size(); ++i)
        m_counts.at(i)->setText(tr("%1 %2 间").arg(board::stateName(states.at(i).first)).arg(states.at(i).second));
    m_counts.at(4)->setText(tr("已到预警日期 %1 间").arg(counts.warning));
    m_counts.at(5)->setText(tr("共 %1 间").arg(counts.total()));
}

QString RoomBoardWindow::countsText() const
{
    QStringList texts;
    for (const QLabel *count : m_counts)
        texts << count->text();
    return texts.join(QStringLiteral("　"));
}

void RoomBoardWindow::refresh()
{
    m_timer.stop();
    if (m_category->currentIndex() < 0)
        m_category->setCurrentIndex(0);
    rebuild(true);
    m_timer.start();
}

void RoomBoardWindow::refreshRooms()
{
    m_timer.stop();
    rebuild(true);
    m_timer.start();
}

void RoomBoardWindow::categoryQuery()
{
    if (m_category->currentIndex() < 0)
        m_category->setCurrentIndex(0);
    m_timer.stop();
    rebuild(false);
    m_timer.start();
}

void RoomBoardWindow::quickQuery()
{
    const QString fjbh = m_roomNumber->currentText();
    if (fjbh.isEmpty()) {
        showMessage(tr("房间号不能为空！"));
        return;
    }
    m_timer.stop();
    std::optional<QList<board::TileRow>> rows = m_board.tileOf(fjbh, today());
    if (rows && rows->isEmpty()) {
        // The board keeps what it shows, and keeps refreshing it.
        showMessage(noSuchRoomMessage(fjbh));
        m_timer.start();
        return;
    }
    // The one tile stays until the next rebuild by a button or an action.
    if (rows)
        showRows(std::move(*rows), false);
}

void RoomBoardWindow::selectTile(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_view->setCurrentIndex(m_model->index(row));
    showPopUp(m_model->tile(row).fjbh);
}

void RoomBoardWindow::showSelectedPopUp()
{
    if (!m_selectedRoom.isEmpty())
        showPopUp(m_selectedRoom);
}

void RoomBoardWindow::closePopUps()
{
    m_popUp->timeout().stop();
    m_popUp->hide();
}

void RoomBoardWindow::showPopUp(const QString &fjbh)
{
    const std::optional<board::BoardRoom> room = m_board.room(fjbh);
    if (!room)
        return;
    closePopUps();
    const TileState state = board::tileState(room->fjzt, room->fjydzt, room->reservationHeld, false);
    const Decimal settled = state == TileState::Let ? m_board.settledTotal(fjbh, room->fkiid) : Decimal();
    m_popUp->showText(board::popUpFor(*room, state, settled, Clock::current().now()));
}

std::optional<board::BoardRoom> RoomBoardWindow::readRoom(const QString &fjbh)
{
    QString error;
    std::optional<board::BoardRoom> room = m_board.room(fjbh, &error);
    if (!room)
        showMessage(error.isEmpty() ? noSuchRoomMessage(fjbh) : error);
    return room;
}

void RoomBoardWindow::openRoomWindow(const QString &key, const board::BoardRoom &room)
{
    const windowcatalogue::RoomWindow window = windowcatalogue::roomWindow(key);
    if (!window)
        return;
    // A refresh must never run under a modal window of the board.
    m_timer.stop();
    window(this, windowcatalogue::RoomArguments{room.fjbh, room.fjmc, room.fjlx, room.fkiid, true});
}

void RoomBoardWindow::openCharges(const QString &fjbh, bool byDoubleClick)
{
    const std::optional<board::BoardRoom> room = readRoom(fjbh);
    if (!room)
        return;
    if (room->isFree()) {
        showMessage(byDoubleClick ? tr("此房间还没有出租，不能收费,请先进行出租操作！")
                                  : tr("此房间还没有出租，不能收费！"));
        return;
    }
    openRoomWindow(windowcatalogue::ChargesKey, *room);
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
    if (m_selectedRoom.isEmpty())
        return;
    closePopUps();
    const ActionEnd end(*this);
    openCharges(m_selectedRoom, byDoubleClick);
}

void RoomBoardWindow::runLeaseAction(bool sayCheckOutPending, const std::function<void(const board::BoardRoom &)> &act)
{
    if (m_selectedRoom.isEmpty()) {
        showMessage(tr("请您先选择一个房间！"));
        return;
    }
    const QString fjbh = m_selectedRoom;
    closePopUps();
    const ActionEnd end(*this);
    // A room that has entered check-out is settled first, in its charges window. The lines are in the local
    // database of the workstation that checked it out, so only that one can settle them.
    if (board::checkOutPending(databaseConnections()->adoacccon(), fjbh)) {
        if (!board::checkOutPending(databaseConnections()->bdado(), fjbh)) {
            showMessage(tr("此房间已在其他工作站办理退租，需在那台工作站进行退租结算处理！"));
            return;
        }
        if (sayCheckOutPending)
            showMessage(tr("此房间已进入退租状态，需先进行退租结算处理"));
        openCharges(fjbh, false);
        return;
    }
    m_timer.stop();
    if (const std::optional<board::BoardRoom> room = readRoom(fjbh))
        act(*room);
}

void RoomBoardWindow::rentRoom()
{
    runLeaseAction(true, [this](const board::BoardRoom &room) {
        if (!room.isFree())
            showMessage(tr("此房间已租,请进行续租操作！"));
        else if (room.isReserved())
            rentReservedRoom(room);
        else
            openRoomWindow(windowcatalogue::RentOutKey, room);
    });
}

void RoomBoardWindow::rentReservedRoom(const board::BoardRoom &room)
{
    const board::ReservationNote note = m_board.reservation(room.fjbh).value_or(board::ReservationNote{});
    if (!askYesNo(tr("此房间被预订了，请您确定是否是预订的客人来租房,预定客人信息电话：") + note.tell +
                  QStringLiteral("  ") + note.bz))
        return;
    // Rent-out releases the reservation in the transaction of the lease it stores.
    if (const windowcatalogue::RoomWindow rentOut = windowcatalogue::roomWindow(windowcatalogue::RentOutKey)) {
        windowcatalogue::RoomArguments arguments{room.fjbh, room.fjmc, room.fjlx, room.fkiid, true};
        arguments.reservedGuest = true;
        rentOut(this, arguments);
    }
}

void RoomBoardWindow::renewRoom()
{
    runLeaseAction(true, [this](const board::BoardRoom &room) {
        if (room.isFree())
            showMessage(tr("此房间还没有出租，不能续租！"));
        else
            openRoomWindow(windowcatalogue::RenewalKey, room);
    });
}

void RoomBoardWindow::checkOutRoom()
{
    runLeaseAction(false, [this](const board::BoardRoom &room) {
        if (room.fjzt.trimmed() != QStringLiteral("已租"))
            showMessage(tr("此房间不是已租状态，不能退租！"));
        else
            openRoomWindow(windowcatalogue::CheckOutKey, room);
    });
}

void RoomBoardWindow::cancelLetting()
{
    if (m_selectedRoom.isEmpty()) {
        showMessage(tr("请您先选择一个房间编号！"));
        return;
    }
    if (!currentOperator().isAdmin()) {
        showMessage(tr("您不是admin用户不能使用本功能！"));
        return;
    }
    const QString fjbh = m_selectedRoom;
    const int row = m_model->rowOf(fjbh);
    const QString caption = row >= 0 ? m_model->tile(row).caption : fjbh;
    closePopUps();
    const ActionEnd end(*this);
    m_timer.stop();
    if (!askYesNo(tr("您确定要取消房间号为：") + caption + tr("的出租吗")))
        return;
    QString error;
    switch (board::LettingCancellation(databaseConnections()->adoacccon(), databaseConnections()->bdado())
                .cancel(fjbh, today(), &error)) {
    case board::LettingCancellation::Outcome::Cancelled:
        break;
    case board::LettingCancellation::Outcome::RoomFree:
        showMessage(tr("此房间号是空闲状态，不用取消！"));
        break;
    case board::LettingCancellation::Outcome::NoSuchRoom:
        showMessage(noSuchRoomMessage(fjbh));
        break;
    case board::LettingCancellation::Outcome::Failed:
        showMessage(tr("出租取消没有完成，数据没有改动：") + error);
        break;
    }
}
