#pragma once

#include "app/ui/listwindow.h"
#include "data/ui/entryfields.h"
#include "rooms/reservations.h"

class QLineEdit;

// "房间预定管理": reservations of rooms, a child window of the frame. Finds the room (with the room picker when
// several match), saves a reservation and marks the room reserved, deletes one and exports the list.
class ReservationWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit ReservationWindow(QWidget *parent = nullptr);

    // "查询": rooms whose number begins with the search text.
    void findRoom();
    // "全部浏览": every room.
    void browseRooms();
    // "保存": the checks in order, then the reservation and the room's mark.
    bool saveReservation();
    // "删除": the current reservation after the operator's yes; the room's mark returns to "空闲".
    void deleteReservation();

    // Room for the entry fields and a dozen reservations when the frame opens it.
    QSize sizeHint() const override { return {960, 620}; }

private:
    void buildLayout();
    void pickRoom(const Statement &statement);

    QLineEdit *m_search = nullptr;
    TextFields<rooms::ReservationTexts> m_fields{this};
};
