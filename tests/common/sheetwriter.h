#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Writes a workbook the way another program does: with Debian's /usr/bin/python3 and xlwt (package
// python3-xlwt), not with the program's own writer. Each row is a list of cells: a QString is a text cell, an
// int or double a number cell, a QDate a date cell, a null QVariant leaves the cell out. False with the reason
// in *error when it cannot be written.
bool writeForeignWorkbook(const QString &path, const QList<QVariantList> &rows, QString *error);
