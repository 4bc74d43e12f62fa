#pragma once

#include "board/roomactions.h"
#include "board/roomboard.h"

#include <QTimer>
#include <QWidget>

class BoardStatusLine;
class BoardToolBar;
class QListView;
class TileModel;
class TileView;

// "房间出租续租退租管理", the room status board: a tile per room, refreshed every 8 seconds, from which a room is let,
// renewed, checked out, charged or its letting cancelled. The windows that do that work are opened by key through
// the window catalogue, modally, with the refresh stopped while they are open. A read that fails leaves the board
// as it was and says why in its status line.
class RoomBoardWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RefreshMs = 8000;

    explicit RoomBoardWindow(QWidget *parent = nullptr);
    ~RoomBoardWindow() override;

    // "房间出租", "房间续租", "退租管理", "房间收费" (also a double click, which says so in its message), "出租取消".
    void rentRoom();
    void renewRoom();
    void checkOutRoom();
    void roomCharges(bool byDoubleClick = false);
    void cancelLetting();
    void chargesButton();
    // "返回".
    void closeBoard();
    // "刷新房间", "分类查询", "快速查询".
    void refreshRooms();
    void categoryQuery();
    void quickQuery();
    // The refresh timer's work: the tiles of the chosen category, keeping the selection and the place in the view.
    void refresh();

    // A tile chosen with the mouse: selected, and its room's pop-up shown.
    void selectTile(int row);
    // Enter: the pop-up of the selected room.
    void showSelectedPopUp();

    // The status line: the rooms shown per state, with the warning marks and the total.
    QString countsText() const;
    // Why the board's last read failed, as its status line says it; empty while reads succeed.
    QString failureText() const;
    // The room of the selected tile, or empty.
    QString selectedRoom() const;
    QTimer &refreshTimer() { return m_timer; }
    QListView *view() const;
    TileModel *model() const;

    QSize sizeHint() const override { return {1000, 680}; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Rebuilds and starts the refresh timer when an action ends, however it ends.
    class ActionEnd;
    // Where a read is made: on the operator's own request a failure is also said in a message, not only in the
    // status line.
    enum class Asked { ByOperator, ByBoard };

    void buildLayout();
    void addCommands();
    void fillChoices();

    // The tiles of the chosen category; on an error the board keeps what it shows. keepPlace keeps the scroll
    // position when the set of rooms changed; otherwise the selected tile (or the top) is brought into view.
    void rebuild(bool keepPlace, Asked asked = Asked::ByBoard);
    void showRows(QList<board::TileRow> rows, bool keepPlace);
    void readFailed(const QString &reason, Asked asked);

    void closePopUps();
    void showPopUp(const QString &fjbh);
    std::optional<board::BoardRoom> readRoom(const QString &fjbh);
    // Shows the decision's messages, then opens its window.
    void follow(const board::Decision &decision);
    void openRoomWindow(const QString &key, const board::BoardRoom &room);
    void openRoomWindow(const QString &key, const windowcatalogue::RoomArguments &arguments);
    // Opens rent-out for the guest who reserved the room, once the operator has said so.
    void rentToReservedGuest(windowcatalogue::RoomArguments arguments);
    // The steps renting, renewing and checking out share: a selected room, the pop-ups closed, the charges window
    // instead for a room in check-out, the timer stopped; then the action on the room read afresh. Rebuilds and
    // starts the timer however it ends.
    void runLeaseAction(board::RoomAction action);

    board::RoomBoard m_board;
    QTimer m_timer;
    BoardToolBar *m_toolBar = nullptr;
    TileView *m_view = nullptr;
    BoardStatusLine *m_statusLine = nullptr;
};
