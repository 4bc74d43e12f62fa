#pragma once

#include "app/roomwindows.h"

#include <QString>
#include <QStringList>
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

// A window that serves one room (RoomArguments and the keys: app/roomwindows.h).
using RoomWindow = std::function<void(QWidget *parent, const RoomArguments &room)>;

void registerWindow(const QString &key, WindowFactory factory);
void registerRoomWindow(const QString &key, RoomWindow window);
// Nothing for a key never registered.
RoomWindow roomWindow(const QString &key);
void registerAction(const QString &key, Action action);
WindowFactory window(const QString &key);
// The keys of every window registered, in no particular order.
QStringList windowKeys();
Action action(const QString &key);
void clear();

} // namespace windowcatalogue
