#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// Reads printed PDF files back the way another program sees them: with poppler-utils (pdfinfo, pdftotext,
// pdffonts; installed by scripts/install-deps.sh), not with the program's own painter.
// Each function gives nothing, with the reason in *error, when the file cannot be read.

// The size of every page, in points (1/72 inch), first page first.
std::optional<QList<QSizeF>> readPdfPageSizes(const QString &file, QString *error);

// Texts are read back with the radicals folded into ideographs: Qt's PDF writer names each glyph by the lowest
// code point the font draws with it, and Noto CJK draws the radical "⾦" (U+2FA6) and "金" (U+91D1), "⻚" (U+2EDA)
// and "页" (U+9875) alike, so that "金额" and "第1页" would read back as "⾦额" and "第1⻚".

// The text of one page (counted from 1), laid out as on paper.
std::optional<QString> readPdfPageText(const QString &file, int page, QString *error);

// The words of one page with their boxes, in points from the paper's top left corner.
struct PdfWord
{
    QString text;
    QRectF box;
};
std::optional<QList<PdfWord>> readPdfWords(const QString &file, int page, QString *error);

// The names of the fonts the file uses, as pdffonts lists them.
std::optional<QStringList> readPdfFonts(const QString &file, QString *error);
