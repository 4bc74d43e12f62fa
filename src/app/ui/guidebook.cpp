/*
 * Reads the HTML user guide into chapters and sections, and searches them. load reads index.html
 * and gathers, as absolute paths, the local .html pages its links point to. It then reads each of
 * those pages that exists, once, in link order, and does not follow their own links. readChapter
 * walks the document's blocks and starts a new section at each second-level heading. search keeps
 * every section whose plain text holds all the query words.
 */
#include "app/ui/guidebook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace {
QString readHtml(const QString &file)
{
    QFile in(file);
    // An unreadable file gives empty text, so its chapter has one empty section titled by the file
    // name.
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(in.readAll());
}

// The local pages a block links to, as absolute paths (anchors within a page and outside addresses are not pages).
void collectLinks(const QTextBlock &block, const QDir &folder, QStringList *links)
{
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextCharFormat format = fragment.fragment().charFormat();
        if (!format.isAnchor())
            continue;
        const QUrl url(format.anchorHref());
        // Absolute URLs and same-page anchors such as #top are skipped; a.html#part has path
        // a.html and is kept, so it counts as the page a.html.
        if (!url.isRelative() || url.path().isEmpty() || !url.path().endsWith(QLatin1String(".html")))
            continue;
        const QString file = QFileInfo(folder.filePath(url.path())).absoluteFilePath();
        // A page linked more than once keeps the place of its first link.
        if (!links->contains(file))
            links->append(file);
    }
}

QString excerptAround(const QString &text, qsizetype at, qsizetype length)
{
    // Example: a match at 100 of length 4 in a 300-character text takes characters 76 to 128, with
    // an ellipsis at both ends; simplified() folds line breaks into spaces.
    constexpr qsizetype Context = 24;
    const qsizetype from = qMax<qsizetype>(0, at - Context);
    const qsizetype to = qMin(text.size(), at + length + Context);
    QString excerpt = text.mid(from, to - from).simplified();
    if (from > 0)
        excerpt.prepend(QStringLiteral("…"));
    if (to < text.size())
        excerpt.append(QStringLiteral("…"));
    return excerpt;
}
} // namespace

QString GuideBook::indexFileName()
{
    return QStringLiteral("index.html");
}

GuideBook::Chapter GuideBook::readChapter(const QString &file, QStringList *links)
{
    Chapter chapter;
    chapter.file = file;
    QTextDocument document;
    document.setHtml(readHtml(file));
    const QDir folder = QFileInfo(file).absoluteDir();
    Section current;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        const QString text = block.text().trimmed();
        // Only the first level-1 heading names the chapter.
        if (level == 1 && chapter.title.isEmpty())
            chapter.title = text;
        if (level == 2) {
            // The text gathered so far becomes a section even when empty, so section 0 always
            // exists and each later index matches a level-2 heading in order.
            chapter.sections.append(current);
            current = Section{text, QString()};
        }
        // The heading line itself belongs to its section's text, so searches also match heading
        // words.
        current.text += block.text() + u'\n';
        if (links)
            collectLinks(block, folder, links);
    }
    chapter.sections.append(current);
    if (chapter.title.isEmpty())
        chapter.title = QFileInfo(file).completeBaseName();
    // Section 0 takes the chapter's title; a level-2 heading never named it.
    chapter.sections.first().title = chapter.title;
    return chapter;
}

GuideBook GuideBook::load(const QString &folder)
{
    GuideBook book;
    const QString index = QFileInfo(QDir(folder).filePath(indexFileName())).absoluteFilePath();
    if (!QFileInfo::exists(index))
        return book;
    QStringList pages;
    book.m_chapters.append(readChapter(index, &pages));
    for (const QString &page : std::as_const(pages)) {
        // The index is skipped if it links to itself, and links to missing files are dropped.
        if (page != index && QFileInfo::exists(page))
            book.m_chapters.append(readChapter(page, nullptr));
    }
    return book;
}

int GuideBook::chapterOf(const QString &file) const
{
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (int i = 0; i < m_chapters.size(); ++i) {
        if (m_chapters.at(i).file == wanted)
            return i;
    }
    return -1;
}

QList<GuideBook::Hit> GuideBook::search(const QString &query) const
{
    // Words are split on spaces only: "a  b" gives two words, while a tab stays inside a word.
    const QStringList words = query.split(u' ', Qt::SkipEmptyParts);
    QList<Hit> hits;
    if (words.isEmpty())
        return hits;
    for (int c = 0; c < m_chapters.size(); ++c) {
        const QList<Section> &sections = m_chapters.at(c).sections;
        for (int s = 0; s < sections.size(); ++s) {
            const QString &text = sections.at(s).text;
            const bool all = std::all_of(words.cbegin(), words.cend(), [&text](const QString &word) {
                return text.contains(word, Qt::CaseInsensitive);
            });
            if (all) {
                // Every word is in the text, so the first word is always found; the excerpt
                // centres on its first occurrence.
                const qsizetype at = text.indexOf(words.first(), 0, Qt::CaseInsensitive);
                hits.append({c, s, excerptAround(text, at, words.first().size())});
            }
        }
    }
    return hits;
}
