#pragma once

#include <QString>

// The windows that serve one room, by the key the window catalogue registers them under, and what their opener
// hands over. Plain values, so that the work deciding which window to open needs no widgets.
namespace windowcatalogue {

// A modal window that serves one room (the charges window), opened with the room its opener hands over.
struct RoomArguments
{
    QString fjbh, fjmc, fjlx;
    int fkiid = 0;
    // Opened from the room status board: the window names the room in its list's caption.
    bool fromBoard = false;
    // The board's operator said the guest who reserved the room has come: rent-out releases the reservation with
    // the lease it stores.
    bool reservedGuest = false;

    bool operator==(const RoomArguments &) const = default;
};

// The room's charges window, "出租收费管理".
inline const QString ChargesKey = QStringLiteral("RoomChargesWindow");
// The lease windows of one room: rent-out "房间出租管理", renewal "续租管理", check-out "房间退租管理".
inline const QString RentOutKey = QStringLiteral("RentOutWindow");
inline const QString RenewalKey = QStringLiteral("RenewalWindow");
inline const QString CheckOutKey = QStringLiteral("CheckOutWindow");

} // namespace windowcatalogue
