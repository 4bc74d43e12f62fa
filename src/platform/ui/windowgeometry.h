#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

// Where each window and dialog was last left on this workstation, so that it opens there again. Kept in an ini
// file of the workstation's program folder. A geometry saved on a bigger screen is brought inside the screen (or
// the frame) it opens on, so that nothing ever opens out of reach.
namespace windowgeometry {

struct Placement
{
    // The normal (not maximised) geometry, in the coordinates of the screen or of the frame's client area.
    QRect rect;
    // The window manager's frame around rect (title bar, borders); none inside the frame.
    QMargins frame;
    bool maximised = false;

    bool operator==(const Placement &) const = default;
};

// The ini file that keeps the placements; empty (the default, so in tests) keeps nothing.
void setStoreFile(const QString &fileName);
std::optional<Placement> saved(const QString &key);
void save(const QString &key, const Placement &placement);

// rect moved, and shrunk only where it is bigger, so that it lies inside area.
QRect inside(const QRect &rect, const QRect &area);
// Where a window of this size and frame goes: the saved rect kept inside area (a window that cannot grow keeps
// its own size and only takes the saved position).
QRect restoredRect(const Placement &placement, const QSize &ownSize, bool resizable, const QRect &area);

// The name a window's placement is kept under: its object name, else its class.
QString keyOf(const QWidget *window);
bool isResizable(const QWidget *window);

// From now on every dialog opens where it was last closed, inside the screen it opens on, and is kept inside
// that screen even when nothing was saved yet. Message boxes size themselves to their text and are left alone.
// Installs itself on the application; call once, with the ini file.
void keepDialogGeometry(const QString &storeFile);

} // namespace windowgeometry
