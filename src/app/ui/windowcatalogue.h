#pragma once

#include <QString>
#include <functional>

class QWidget;
class MainWindow;

// What each menu entry and navigation button opens. The program registers every window here at start
// (src/windows.cpp); an entry without a window opens nothing.
namespace windowcatalogue {

using WindowFactory = std::function<QWidget *()>;
// An action that runs instead of opening a window directly (the expiry checks).
using Action = std::function<void(MainWindow &frame)>;

// Keys of the two navigation buttons that have no menu entry.
inline const QString FinanceKey = QStringLiteral("finance");
inline const QString ArrearsKey = QStringLiteral("arrears");
// The expiry checks: after login (silent when nothing is found) and from the navigation button, both by
// warning date, and from the menu entry (by end date and by warning date).
inline const QString ExpiryAfterLoginKey = QStringLiteral("expiry.afterlogin");
inline const QString ExpiryByWarningDateKey = QStringLiteral("expiry.warning");
inline const QString ExpiryMenuKey = QStringLiteral("s_bjxx");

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
};
using RoomWindow = std::function<void(QWidget *parent, const RoomArguments &room)>;
// The room's charges window, "出租收费管理".
inline const QString ChargesKey = QStringLiteral("RoomChargesWindow");
// The lease windows of one room: rent-out "房间出租管理", renewal "续租管理", check-out "房间退租管理".
inline const QString RentOutKey = QStringLiteral("RentOutWindow");
inline const QString RenewalKey = QStringLiteral("RenewalWindow");
inline const QString CheckOutKey = QStringLiteral("CheckOutWindow");

void registerWindow(const QString &key, WindowFactory factory);
void registerRoomWindow(const QString &key, RoomWindow window);
// Nothing for a key never registered.
RoomWindow roomWindow(const QString &key);
void registerAction(const QString &key, Action action);
WindowFactory window(const QString &key);
Action action(const QString &key);
void clear();

} // namespace windowcatalogue
