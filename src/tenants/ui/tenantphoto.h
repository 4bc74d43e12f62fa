#pragma once

#include <QString>

class QLabel;

// The photo box of the tenant list and the picker (object name "photo"), the size of the photo on the card.
QLabel *makeTenantPhotoBox(QWidget *parent);
// Shows the picture at picpath; an empty box when there is none (no path, no such file, not a picture).
void showTenantPhoto(QLabel *box, const QString &picpath);
