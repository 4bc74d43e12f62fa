/*
 * Reads a PDF back through poppler-utils and parses what the tools print: pdfinfo for page sizes,
 * pdftotext for layout text and word boxes, and pdffonts for font names. Each tool runs through
 * runPoppler, which turns any failure into nullopt and an error text. Text from pdftotext then
 * goes through foldRadicals, which replaces each radical with the ideograph the report font draws
 * using the same glyph, from a map built once from the font's glyph table.
 */
#include "common/ui/pdfreader.h"

#include <QFont>
#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>

namespace {

std::optional<QString> runPoppler(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // A run that has not ended in 60 seconds is killed and reaped before the error is built, so no
    // child process is left behind.
    const bool finished = process.waitForFinished(60000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString::fromUtf8(process.readAllStandardOutput());
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    if (error) {
        *error = QStringLiteral("%1 %2 failed (package poppler-utils): %3 %4")
                     .arg(program, arguments.join(QLatin1Char(' ')), process.errorString(),
                          QString::fromUtf8(process.readAllStandardError()).trimmed());
    }
    return std::nullopt;
}

QString codePoints(char16_t first, char16_t last)
{
    QString text;
    // Both bounds are inclusive.
    for (char16_t code = first; code <= last; ++code)
        text += QChar(code);
    return text;
}

// Each radical of the font that prints the reports, with the ideograph drawn by the same glyph.
QHash<QChar, QChar> radicalFolds()
{
    const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Serif CJK SC")));
    const QString ideographs = codePoints(0x4E00, 0x9FFF);
    const QList<quint32> ideographGlyphs = font.glyphIndexesForString(ideographs);
    QHash<quint32, QChar> ideographByGlyph;
    for (qsizetype i = 0; i < ideographs.size(); ++i) {
        // Glyph 0 means the font draws nothing for that character; when several ideographs share a
        // glyph, the lowest code point keeps it, because the scan goes upward.
        if (ideographGlyphs.at(i) != 0 && !ideographByGlyph.contains(ideographGlyphs.at(i)))
            ideographByGlyph.insert(ideographGlyphs.at(i), ideographs.at(i));
    }
    const QString radicals = codePoints(0x2E80, 0x2FDF);
    const QList<quint32> radicalGlyphs = font.glyphIndexesForString(radicals);
    QHash<QChar, QChar> folds;
    for (qsizetype i = 0; i < radicals.size(); ++i) {
        // Radicals whose glyph no ideograph uses stay out of the map and so read back unchanged.
        if (ideographByGlyph.contains(radicalGlyphs.at(i)))
            folds.insert(radicals.at(i), ideographByGlyph.value(radicalGlyphs.at(i)));
    }
    return folds;
}

QString foldRadicals(QString text)
{
    // Built once per process, on the first text that is read back.
    static const QHash<QChar, QChar> folds = radicalFolds();
    for (QChar &ch : text)
        ch = folds.value(ch, ch);
    return text;
}

std::optional<QString> runPdfToText(const QStringList &arguments, QString *error)
{
    std::optional<QString> text = runPoppler(QStringLiteral("pdftotext"), arguments, error);
    if (text)
        *text = foldRadicals(*text);
    return text;
}

} // namespace

std::optional<QList<QSizeF>> readPdfPageSizes(const QString &file, QString *error)
{
    // -l beyond the last page lists every page.
    const std::optional<QString> info = runPoppler(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("100000"), file}, error);
    if (!info)
        return std::nullopt;
    // Matches lines such as "Page    2 size: 595.28 x 841.89 pts", one per page because the -f/-l
    // range spans them all; anything after pts is ignored.
    static const QRegularExpression pageSize(QStringLiteral(R"(^Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)"),
                                             QRegularExpression::MultilineOption);
    QList<QSizeF> sizes;
    for (const QRegularExpressionMatch &match : pageSize.globalMatch(*info))
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    return sizes;
}

std::optional<QString> readPdfPageText(const QString &file, int page, QString *error)
{
    return runPdfToText({QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), file, QStringLiteral("-")},
                        error);
}

std::optional<QList<PdfWord>> readPdfWords(const QString &file, int page, QString *error)
{
    const std::optional<QString> html =
        runPdfToText({QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                      QString::number(page), file, QStringLiteral("-")},
                     error);
    if (!html)
        return std::nullopt;
    // pdftotext -bbox writes an XHTML page with one word element per word, its box in points from
    // the top left; entities in the word text, such as &amp;, are kept as they stand.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch &match : word.globalMatch(*html)) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.append({match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

std::optional<QStringList> readPdfFonts(const QString &file, QString *error)
{
    const std::optional<QString> table = runPoppler(QStringLiteral("pdffonts"), {file}, error);
    if (!table)
        return std::nullopt;
    // Two heading lines, then one font a line, its name first.
    QStringList fonts;
    // SkipEmptyParts drops blank lines and mid(2) drops the heading and the dashed rule; each name
    // runs up to the first space.
    for (const QString &line : table->split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2))
        fonts << line.section(QLatin1Char(' '), 0, 0);
    return fonts;
}
