#pragma once

#include "board/roomboard.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QListView;
class QMenu;
class RoomPopUp;
class TileModel;

// "房间出租续租退租管理", the room status board: a tile per room, refreshed every 8 seconds, from which a room is let,
// renewed, checked out, charged or its letting cancelled. The windows that do that work are opened by key through
// the window catalogue, modally, with the refresh stopped while they are open.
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
    // The room of the selected tile, or empty.
    QString selectedRoom() const { return m_selectedRoom; }
    QTimer &refreshTimer() { return m_timer; }
    QListView *view() const { return m_view; }
    TileModel *model() const { return m_model; }

    QSize sizeHint() const override { return {1000, 680}; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Rebuilds and starts the refresh timer when an action ends, however it ends.
    class ActionEnd;

    void buildLayout();
    QWidget *buildToolbar();
    QWidget *buildStatusLine();
    void buildContextMenu();
    void buildView();
    void fillChoices();

    // The tiles of the chosen category; on an error the board keeps what it shows. keepPlace keeps the scroll
    // position when the set of rooms changed; otherwise the selected tile (or the top) is brought into view.
    void rebuild(bool keepPlace);
    void showRows(QList<board::TileRow> rows, bool keepPlace);
    void restoreSelection(const QString &fjbh);
    void showCounts();
    void currentTileChanged(const QModelIndex &current);
    void showContextMenu(const QPoint &position);

    void closePopUps();
    void showPopUp(const QString &fjbh);
    std::optional<board::BoardRoom> readRoom(const QString &fjbh);
    // "房间收费" for the room: refused for a free room, else the charges window.
    void openCharges(const QString &fjbh, bool byDoubleClick);
    void openRoomWindow(const QString &key, const board::BoardRoom &room);
    void rentReservedRoom(const board::BoardRoom &room);
    // The steps renting, renewing and checking out share: a selected room, the pop-ups closed, the charges window
    // instead for a room in check-out, the timer stopped; then the action on the room read afresh. Rebuilds and
    // starts the timer however it ends.
    void runLeaseAction(bool sayCheckOutPending, const std::function<void(const board::BoardRoom &)> &act);

    board::RoomBoard m_board;
    QString m_selectedRoom;
    QTimer m_timer;
    TileModel *m_model = nullptr;
    QListView *m_view = nullptr;
    QComboBox *m_roomNumber = nullptr;
    QComboBox *m_category = nullptr;
    QList<QLabel *> m_counts; // free, let, reserved, leaving, warning, total
    QMenu *m_menu = nullptr;
    RoomPopUp *m_popUp = nullptr;
};
