#pragma once

#include "board/roomboard.h"

#include <QStyledItemDelegate>

// Paints a tile: its picture, the band of a leaving room, the warning mark, the caption under the picture without
// background, and the frame, white or green (RGB 0, 255, 0) when selected. Every tile has the same size.
class TileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr QSize TileSize{104, 98};
    static constexpr QSize PictureSize{96, 72};

    explicit TileDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The picture of a state with its marks, drawn into the rectangle (tiles and the legend).
    static void paintPicture(QPainter *painter, const QRect &rect, board::TileState state, bool warning);
    // A small picture for the legend.
    static QPixmap legendPicture(board::TileState state, bool warning);
};
