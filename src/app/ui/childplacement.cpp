#include "app/ui/childplacement.h"

#include "platform/ui/windowgeometry.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

using windowgeometry::Placement;

namespace childplacement {
namespace {

QString keyOf(const QMdiSubWindow *sub)
{
    return QStringLiteral("child/") + windowgeometry::keyOf(sub->widget());
}

// Empty while the frame is not on screen yet: its size means nothing then.
QRect clientArea(const QMdiSubWindow *sub)
{
    const QWidget *viewport = sub->mdiArea()->viewport();
    return viewport->isVisible() ? QRect(QPoint(0, 0), viewport->size()) : QRect();
}

// Follows the sub-window's normal geometry while it lives (a maximised sub-window forgets it) and keeps it, with
// whether it was maximised, when it is hidden by its own close or the frame's.
class Keeper : public QObject
{
public:
    Keeper(QMdiSubWindow *sub, const QRect &normal) : QObject(sub), m_sub(sub), m_key(keyOf(sub)), m_normal(normal)
    {
        sub->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (!m_sub->isMaximized() && !m_sub->isMinimized() && m_sub->isVisible())
                m_normal = m_sub->geometry();
            break;
        case QEvent::Hide:
            // Kept under the name taken at the start: a window that closed itself is gone by now.
            if (!event->spontaneous())
                windowgeometry::save(m_key, Placement{m_normal, {}, m_sub->isMaximized()});
            break;
        default:
            break;
        }
        return false;
    }

private:
    QMdiSubWindow *m_sub;
    QString m_key;
    QRect m_normal;
};

Placement defaultPlacement(const QMdiSubWindow *sub)
{
    const QSize area = sub->mdiArea()->viewport()->size();
    if (!opensMaximised(sub->widget()))
        return {QRect(QPoint(0, 0), sub->sizeHint()), {}, false};
    // Restored from maximised it comes back at this size: its own, but at least most of the client area.
    return {QRect(QPoint(0, 0), sub->sizeHint().expandedTo(area * 3 / 4).boundedTo(area)), {}, true};
}

} // namespace

bool opensMaximised(const QWidget *window)
{
    return windowgeometry::isResizable(window);
}

void show(QMdiSubWindow *sub)
{
    const Placement placement = windowgeometry::saved(keyOf(sub)).value_or(defaultPlacement(sub));
    const bool resizable = windowgeometry::isResizable(sub->widget());
    const QRect area = clientArea(sub);
    const QRect rect =
        area.isValid() ? windowgeometry::restoredRect(placement, sub->sizeHint(), resizable, area) : placement.rect;
    sub->setGeometry(rect);
    new Keeper(sub, rect);
    sub->show();
    // A sub-window maximises only once it is shown.
    if (placement.maximised && resizable)
        sub->showMaximized();
}

} // namespace childplacement
