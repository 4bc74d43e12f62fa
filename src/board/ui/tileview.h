#pragma once

#include "board/roomboard.h"

#include <QListView>

class QMenu;
class RoomPopUp;
class TileModel;

// The board's tiles: pictures of one size in rows over a quiet wallpaper. A right click selects the tile under the
// mouse and opens the menu of the room actions; Enter asks for the selected room's pop-up. A new set of tiles keeps
// the selected room selected while it is among them.
class TileView : public QListView
{
    Q_OBJECT
public:
    explicit TileView(QWidget *parent = nullptr);

    TileModel *tiles() const { return m_model; }
    QMenu *menu() const { return m_menu; }
    // The room of the tile the operator selected, or empty.
    QString selectedRoom() const { return m_selectedRoom; }
    // The caption of the room's tile, or the room number when it has none shown.
    QString captionOf(const QString &fjbh) const;

    // Takes the rows. keepPlace keeps the scroll position when the set of rooms changed; otherwise the selected
    // tile (or the top) is brought into view.
    void showRows(QList<board::TileRow> rows, bool keepPlace);
    // Makes the tile current; false when there is no such tile.
    bool selectRow(int row);

    // The one pop-up of the board, closed before it shows another room.
    void showPopUp(const board::PopUpText &text);
    void closePopUps();

signals:
    void popUpRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void restoreSelection(const QString &fjbh);
    void followSelection();
    void showContextMenu(const QPoint &position);

    TileModel *m_model = nullptr;
    QMenu *m_menu = nullptr;
    RoomPopUp *m_popUp = nullptr;
    QString m_selectedRoom;
};
