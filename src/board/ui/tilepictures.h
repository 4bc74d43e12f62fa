#pragma once

#include "board/roomboard.h"

#include <QPixmap>

// The tile pictures pic/wr.bmp (free), pic/yr.bmp (let) and pic/yd.bmp (reserved) of the program folder, read
// from their files once for the life of the program. A missing file is replaced by a plain drawn picture so that
// the board still tells the states apart.
class TilePictures
{
public:
    static const TilePictures &instance();

    const QPixmap &picture(board::TileState state) const;
    // How many times a picture file has been read since the program started.
    static int filesRead();

private:
    TilePictures();
    static QPixmap load(const QString &file, const QColor &fallback);

    QPixmap m_free, m_let, m_reserved;
};
