/*
 * Sets up an icon-mode list of equal-sized tiles over a painted wallpaper, owning its model,
 * delegate, context menu and one room pop-up. The chosen room is kept by its number in
 * m_selectedRoom, which selection changes keep up to date. When showRows gives the model a
 * different set of rooms, the view selects that room again by number and then either restores the
 * scroll position or scrolls to the current tile. A right click or Enter becomes the menu or the
 * popUpRequested signal.
 */
#include "board/ui/tileview.h"

#include "board/ui/roompopup.h"
#include "board/ui/tiledelegate.h"
#include "board/ui/tilemodel.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace {

// The wallpaper behind the tiles, a quiet pattern repeated over the view.
QPixmap wallpaper()
{
    // One 24 by 24 cell; the Base brush repeats it across the whole viewport.
    QPixmap tile(24, 24);
    tile.fill(QColor(236, 242, 248));
    QPainter painter(&tile);
    painter.setPen(QColor(222, 231, 241));
    painter.drawLine(0, 23, 23, 0);
    painter.drawPoint(6, 6);
    return tile;
}

} // namespace

TileView::TileView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("tiles"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setUniformItemSizes(true);
    setSpacing(4);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setSelectionRectVisible(false);
    setItemDelegate(new TileDelegate(this));
    m_model = new TileModel(this);
    setModel(m_model);
    QPalette background = palette();
    background.setBrush(QPalette::Base, QBrush(wallpaper()));
    setPalette(background);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("tileMenu"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QListView::customContextMenuRequested, this, &TileView::showContextMenu);
    // Only a tile the operator chose counts, never the current index that the view sets on the first tile when it
    // takes the focus.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TileView::followSelection);
    m_popUp = new RoomPopUp(this);
}

QString TileView::captionOf(const QString &fjbh) const
{
    const int row = m_model->rowOf(fjbh);
    return row >= 0 ? m_model->tile(row).caption : fjbh;
}

void TileView::showRows(QList<board::TileRow> rows, bool keepPlace)
{
    // Read before the update, because a reset of the model loses the selection and the item layout
    // these values depend on.
    const QString selected = m_selectedRoom;
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    // False means the same rooms in the same order, so only changed rows were updated and the
    // selection and scroll bars still hold.
    if (!m_model->update(std::move(rows)))
        return;
    // Laying out now gives the scroll bars the new rows' ranges before the saved values are set
    // back, so those values are not clamped to the old range.
    doItemsLayout();
    restoreSelection(selected);
    if (keepPlace) {
        horizontalScrollBar()->setValue(horizontal);
        verticalScrollBar()->setValue(vertical);
    } else if (currentIndex().isValid()) {
        scrollTo(currentIndex());
    } else {
        scrollToTop();
    }
}

void TileView::restoreSelection(const QString &fjbh)
{
    // An empty name, or a room that is no longer among the rows, leaves nothing selected.
    const int row = fjbh.isEmpty() ? -1 : m_model->rowOf(fjbh);
    if (row < 0) {
        selectionModel()->clear();
        m_selectedRoom.clear();
        return;
    }
    // ClearAndSelect makes the tile current and selected, so followSelection records the same room
    // again.
    selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
}

void TileView::followSelection()
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    // Only the first index counts; single selection allows no more than one.
    m_selectedRoom = chosen.isEmpty() ? QString() : m_model->tile(chosen.first().row()).fjbh;
}

bool TileView::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    // In single selection, making a tile current also selects it, so followSelection picks up its
    // room.
    setCurrentIndex(m_model->index(row));
    return true;
}

void TileView::showPopUp(const board::PopUpText &text)
{
    closePopUps();
    m_popUp->showText(text);
}

void TileView::closePopUps()
{
    m_popUp->timeout().stop();
    m_popUp->hide();
}

void TileView::showContextMenu(const QPoint &position)
{
    const QModelIndex index = indexAt(position);
    // A right click on empty space between tiles opens no menu.
    if (!index.isValid())
        return;
    // The clicked tile is selected first, so the menu's actions apply to the room under the mouse.
    setCurrentIndex(index);
    m_menu->popup(viewport()->mapToGlobal(position));
}

void TileView::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter open the pop-up; they are not passed to the
    // list view, while every other key keeps its usual navigation.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit popUpRequested();
        return;
    }
    QListView::keyPressEvent(event);
}
