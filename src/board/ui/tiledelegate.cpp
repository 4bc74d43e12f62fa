/*
 * Paints each tile from the model's state, warning and caption roles: the state's picture centred
 * at the top, an orange band over its bottom quarter for a leaving room, a red corner mark for a
 * warning, the caption elided below, and a 2 px frame. paintPicture is static, so legendPicture
 * draws the same picture and marks at a third of the size for the legend. Marks and text shrink
 * with the picture and drop their text when too small.
 */
#include "board/ui/tiledelegate.h"

#include "board/ui/tilemodel.h"
#include "board/ui/tilepictures.h"

#include <QPainter>
#include <QPainterPath>

using board::TileState;

namespace {
const QColor SelectedFrame(0, 255, 0);
const QColor Frame(255, 255, 255);
const QColor LeavingBand(230, 120, 20);
const QColor WarningMark(220, 30, 30);
constexpr int Margin = 4;
} // namespace

TileDelegate::TileDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return TileSize;
}

void TileDelegate::paintPicture(QPainter *painter, const QRect &rect, TileState state, bool warning)
{
    painter->drawPixmap(rect, TilePictures::instance().picture(state));
    if (state == TileState::Leaving) {
        // For a 96 by 72 picture the band is 19 px high, ending on the picture's last row; "退租中"
        // is drawn 16 px high and only when the band is at least 12 px.
        const QRect band(rect.left(), rect.bottom() - rect.height() / 4, rect.width(), rect.height() / 4 + 1);
        painter->fillRect(band, LeavingBand);
        if (band.height() >= 12) {
            QFont font = painter->font();
            font.setPixelSize(band.height() - 3);
            font.setBold(true);
            painter->save();
            painter->setFont(font);
            painter->setPen(Qt::white);
            painter->drawText(band, Qt::AlignCenter, QStringLiteral("退租中"));
            painter->restore();
        }
    }
    if (warning) {
        // A red triangle with an exclamation mark in the top right corner.
        const int side = qMax(12, rect.width() / 4);
        // QRect::right() is one short of the edge, so adding 1 puts the corner on the rectangle's
        // true top right.
        const QPointF corner = rect.topRight() + QPointF(1, 0);
        QPainterPath triangle;
        triangle.moveTo(corner);
        triangle.lineTo(corner - QPointF(side, 0));
        triangle.lineTo(corner + QPointF(0, side));
        triangle.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(triangle, WarningMark);
        if (side >= 16) {
            QFont font = painter->font();
            font.setPixelSize(side / 2);
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(Qt::white);
            // The "!" fills the upper right quarter of the triangle's square.
            painter->drawText(QRectF(corner.x() - side / 2.0, corner.y(), side / 2.0, side / 2.0), Qt::AlignCenter,
                              QStringLiteral("!"));
        }
        painter->restore();
    }
}

void TileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect tile = option.rect;
    const auto state = TileState(index.data(TileModel::StateRole).toInt());
    // On a 104 by 98 tile the picture starts 4 px in from the left and the top.
    const QRect picture(tile.left() + (tile.width() - PictureSize.width()) / 2, tile.top() + Margin,
                        PictureSize.width(), PictureSize.height());
    paintPicture(painter, picture, state, index.data(TileModel::WarningRole).toBool());

    // The caption fills from 2 px under the picture to 1 px above the tile's bottom: with the tile
    // at 0, the picture ends at 75, leaving 19 px from 77.
    const QRect captionRect(tile.left() + 2, picture.bottom() + 2, tile.width() - 4,
                            tile.bottom() - picture.bottom() - 3);
    const QString caption = index.data(Qt::DisplayRole).toString();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawText(captionRect, Qt::AlignHCenter | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(caption, Qt::ElideRight, captionRect.width()));

    // The frame is drawn last, over picture and caption, green when selected and white otherwise.
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(QPen(selected ? SelectedFrame : Frame, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(tile.adjusted(1, 1, -1, -1));
    painter->restore();
}

QPixmap TileDelegate::legendPicture(TileState state, bool warning)
{
    // A third of the picture size, 32 by 24, on a transparent ground.
    QPixmap pixmap(PictureSize / 3);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintPicture(&painter, pixmap.rect(), state, warning);
    return pixmap;
}
