/*
 * Remembers and restores where dialogs sit, in an ini-format QSettings store that stays null until
 * a file name is given, and while it is null nothing is read or written. keepDialogGeometry
 * installs an application-wide event filter. It restores a dialog's placement when the dialog is
 * shown and records it when the dialog is hidden. Each placement is a rect, the window manager's
 * frame margins and a maximised flag, kept in a group named after the dialog. On restore, the
 * framed rect is fitted inside the available area of the screen it falls on.
 */
#include "platform/ui/windowgeometry.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <memory>

namespace windowgeometry {
namespace {

// A function-local static, so the store exists before any caller needs it; it is empty until
// setStoreFile gets a non-empty name.
std::unique_ptr<QSettings> &store()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

// Each side is the gap between frameGeometry and geometry. For example, with geometry at (10,40)
// and frame at (5,10), left is 5 and top is 30.
QMargins frameMargins(const QWidget *window)
{
    // Still known while a dialog is being hidden; none before the window manager has framed the window.
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Tries the screen under rect's centre, then the window's own screen, then the primary screen.
// With no screen at all, rect itself comes back, so inside() leaves it as it is.
QRect availableArea(const QWidget *window, const QRect &rect)
{
    const QScreen *screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : rect;
}

QString dialogKey(const QWidget *dialog)
{
    return QStringLiteral("dialog/") + keyOf(dialog);
}

// Where Qt placed a dialog that was never closed before: the frame of its parent window stands in for its own,
// which the window manager has not drawn yet.
Placement ownPlacement(const QWidget *dialog)
{
    const QWidget *parent = dialog->parentWidget();
    return {dialog->geometry(), parent ? frameMargins(parent->window()) : QMargins(), false};
}

void restoreDialog(QWidget *dialog)
{
    const std::optional<Placement> kept = saved(dialogKey(dialog));
    const bool resizable = isResizable(dialog);
    // WA_Moved means the program placed the dialog itself, so that position is kept inside the
    // screen like a saved one.
    if (!kept && !dialog->testAttribute(Qt::WA_Moved)) {
        // Qt centres it over its parent (inside the screen) right after this: only its size is ours to keep in.
        const QSize room = availableArea(dialog, dialog->geometry()).size().shrunkBy(ownPlacement(dialog).frame);
        if (resizable)
            dialog->resize(dialog->size().boundedTo(room));
        return;
    }
    // Fitting works on the framed rect, so the title bar stays within the screen and does not
    // spill past its edge.
    const Placement placement = kept.value_or(ownPlacement(dialog));
    dialog->setGeometry(restoredRect(placement, dialog->size(), resizable,
                                     availableArea(dialog, placement.rect.marginsAdded(placement.frame))));
    // Maximising comes after setGeometry, so the geometry set above is the one the dialog returns
    // to when un-maximised.
    if (placement.maximised && resizable)
        dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
}

void rememberDialog(const QWidget *dialog)
{
    Placement placement;
    placement.maximised = dialog->isMaximized();
    placement.rect = dialog->geometry();
    if (placement.maximised) {
        // The size to come back to when it is restored, not the screen's.
        const std::optional<Placement> kept = saved(dialogKey(dialog));
        // Without a valid normal geometry, the earlier saved rect is kept; failing that, the
        // maximised rect itself is stored.
        placement.rect = dialog->normalGeometry().isValid() ? dialog->normalGeometry()
                         : kept                             ? kept->rect
                                                            : placement.rect;
    }
    placement.frame = frameMargins(dialog);
    save(dialogKey(dialog), placement);
}

// Looks only at Show and Hide events sent by the program, not those from the window system. It
// acts only on top-level QDialogs other than message boxes, and always returns false so the event
// still reaches the dialog.
class DialogKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous())
            return false;
        auto *dialog = qobject_cast<QDialog *>(object);
        if (!dialog || !dialog->isWindow() || qobject_cast<QMessageBox *>(dialog))
            return false;
        if (type == QEvent::Show)
            restoreDialog(dialog);
        else
            rememberDialog(dialog);
        return false;
    }
};

} // namespace

void setStoreFile(const QString &fileName)
{
    // Replacing the unique_ptr deletes any previous store; an empty name turns saving and
    // restoring off.
    store().reset(fileName.isEmpty() ? nullptr : new QSettings(fileName, QSettings::IniFormat));
}

std::optional<Placement> saved(const QString &key)
{
    QSettings *settings = store().get();
    if (!settings)
        return std::nullopt;
    settings->beginGroup(key);
    const QRect rect = settings->value(QStringLiteral("rect")).toRect();
    // A frame entry that is missing or does not hold exactly four numbers leaves the margins at
    // zero.
    Placement placement{rect, {}, settings->value(QStringLiteral("maximised")).toBool()};
    const QList<QVariant> frame = settings->value(QStringLiteral("frame")).toList();
    if (frame.size() == 4)
        placement.frame = {frame.at(0).toInt(), frame.at(1).toInt(), frame.at(2).toInt(), frame.at(3).toInt()};
    settings->endGroup();
    // A hand-edited or damaged entry is as good as none.
    if (!rect.isValid() || placement.frame.left() < 0 || placement.frame.top() < 0 || placement.frame.right() < 0 ||
        placement.frame.bottom() < 0)
        return std::nullopt;
    return placement;
}

void save(const QString &key, const Placement &placement)
{
    QSettings *settings = store().get();
    // An invalid rect is never written, so saved() never sees one from here; sync writes the file
    // at once.
    if (!settings || !placement.rect.isValid())
        return;
    settings->beginGroup(key);
    settings->setValue(QStringLiteral("rect"), placement.rect);
    settings->setValue(QStringLiteral("frame"), QVariantList{placement.frame.left(), placement.frame.top(),
                                                             placement.frame.right(), placement.frame.bottom()});
    settings->setValue(QStringLiteral("maximised"), placement.maximised);
    settings->endGroup();
    settings->sync();
}

// The size is capped first, so afterwards at most one edge per axis can be out. For example, rect
// (1800,100) 400x300 in area (0,0) 1920x1080 has its right edge at 2199, and moveRight(1919) puts
// its left edge at 1520.
QRect inside(const QRect &rect, const QRect &area)
{
    QRect result(rect.topLeft(), rect.size().boundedTo(area.size()));
    if (result.right() > area.right())
        result.moveRight(area.right());
    if (result.bottom() > area.bottom())
        result.moveBottom(area.bottom());
    if (result.left() < area.left())
        result.moveLeft(area.left());
    if (result.top() < area.top())
        result.moveTop(area.top());
    return result;
}

// For example, rect (100,100) 800x600 with frame (8,31,8,8) becomes an outer rect at (92,69) of
// 816x639. The outer rect is fitted inside area and the frame is then removed again.
QRect restoredRect(const Placement &placement, const QSize &ownSize, bool resizable, const QRect &area)
{
    QRect outer = placement.rect.marginsAdded(placement.frame);
    if (!resizable)
        outer.setSize(ownSize.grownBy(placement.frame));
    return inside(outer, area).marginsRemoved(placement.frame);
}

QString keyOf(const QWidget *window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

bool isResizable(const QWidget *window)
{
    // Equal minimum and maximum sizes mean a fixed-size window.
    return window->minimumSize() != window->maximumSize();
}

void keepDialogGeometry(const QString &storeFile)
{
    setStoreFile(storeFile);
    // The store is reset on every call, but the filter is created and installed only on the first
    // one. It is parented to the application and needs QCoreApplication to exist already.
    static DialogKeeper *keeper = nullptr;
    if (!keeper) {
        keeper = new DialogKeeper(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(keeper);
    }
}

} // namespace windowgeometry
