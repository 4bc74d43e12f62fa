/*
 * Makes and fills the photo box used by the tenant list and the picker; the box is 102×126 with
 * scaled contents, so every picture is stretched to that size.
 */
#include "tenants/ui/tenantphoto.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

QLabel *makeTenantPhotoBox(QWidget *parent)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QStringLiteral("photo"));
    box->setFixedSize(102, 126);
    box->setFrameShape(QFrame::Box);
    box->setScaledContents(true);
    return box;
}

void showTenantPhoto(QLabel *box, const QString &picpath)
{
    // isFile rules out an empty path and directories before a pixmap is loaded.
    const QPixmap photo = QFileInfo(picpath).isFile() ? QPixmap(picpath) : QPixmap();
    if (photo.isNull())
        box->clear();
    else
        box->setPixmap(photo);
}
