/*
 * Holds three state pictures in one instance built on first use, each loaded once from the pic
 * folder under programFolder(). A file that will not load is replaced by a 96 by 72 fill in that
 * state's colour with a darker border, and a warning is logged.
 */
#include "board/ui/tilepictures.h"

#include "app/paths.h"

#include <QDebug>
#include <QDir>
#include <QPainter>

namespace {
// Raised once by each load() call; the only shown caller is the constructor, so the count reaches
// three after instance() first runs.
int s_filesRead = 0;
const QSize PictureSize(96, 72);
} // namespace

const TilePictures &TilePictures::instance()
{
    // A function-local static, built on the first call and reused by every later call.
    static const TilePictures pictures;
    return pictures;
}

int TilePictures::filesRead()
{
    return s_filesRead;
}

TilePictures::TilePictures()
    : m_free(load(QStringLiteral("wr.bmp"), QColor(120, 190, 120))),
      m_let(load(QStringLiteral("yr.bmp"), QColor(200, 110, 90))),
      m_reserved(load(QStringLiteral("yd.bmp"), QColor(230, 190, 80)))
{
}

QPixmap TilePictures::load(const QString &file, const QColor &fallback)
{
    const QString path = QDir(programFolder()).filePath(QStringLiteral("pic/") + file);
    ++s_filesRead;
    QPixmap pixmap(path);
    if (!pixmap.isNull())
        return pixmap;
    qWarning().noquote() << "room picture missing:" << path;
    pixmap = QPixmap(PictureSize);
    pixmap.fill(fallback);
    QPainter painter(&pixmap);
    painter.setPen(fallback.darker(160));
    // The rectangle is shrunk by one pixel so its one-pixel outline stays inside the pixmap: 0..95
    // by 0..71 for the 96 by 72 fill.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

const QPixmap &TilePictures::picture(board::TileState state) const
{
    switch (state) {
    case board::TileState::Free:
        return m_free;
    case board::TileState::Reserved:
        return m_reserved;
    case board::TileState::Let:
    // Let and Leaving fall through to the let picture, as does any value outside the listed
    // states.
    case board::TileState::Leaving:
        break;
    }
    return m_let;
}
