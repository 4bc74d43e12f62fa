/*
 * Keeps three string-keyed registries: window factories, actions and room windows. Each is a
 * function-local static hash, created on the first call. Registering a key again replaces the
 * earlier entry. Looking up an unknown key returns an empty std::function. clear() empties all
 * three.
 */
#include "app/ui/windowcatalogue.h"

#include <QHash>

namespace windowcatalogue {
namespace {
// Being function-local, each hash exists before its first use, whichever code registers first.
QHash<QString, WindowFactory> &windows()
{
    static QHash<QString, WindowFactory> map;
    return map;
}
QHash<QString, Action> &actions()
{
    static QHash<QString, Action> map;
    return map;
}
QHash<QString, RoomWindow> &roomWindows()
{
    static QHash<QString, RoomWindow> map;
    return map;
}
} // namespace

void registerWindow(const QString &key, WindowFactory factory)
{
    windows().insert(key, std::move(factory));
}

void registerRoomWindow(const QString &key, RoomWindow window)
{
    roomWindows().insert(key, std::move(window));
}

RoomWindow roomWindow(const QString &key)
{
    return roomWindows().value(key);
}

void registerAction(const QString &key, Action action)
{
    actions().insert(key, std::move(action));
}

WindowFactory window(const QString &key)
{
    return windows().value(key);
}

QStringList windowKeys()
{
    return windows().keys();
}

Action action(const QString &key)
{
    return actions().value(key);
}

void clear()
{
    windows().clear();
    actions().clear();
    roomWindows().clear();
}

} // namespace windowcatalogue
