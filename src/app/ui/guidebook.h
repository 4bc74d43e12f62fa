#pragma once

#include <QList>
#include <QString>

// The user guide as the help window reads it: the pages that the guide's front page links to, in the order it
// lists them, each with its title (its first heading) and its sections (the second-level headings), and a
// search over the text of all of them. Read through QTextDocument, so the guide stays plain HTML that a browser
// shows as well.
class GuideBook
{
public:
    struct Section
    {
        QString title;
        QString text; // the section's plain text, heading included
    };
    struct Chapter
    {
        QString file; // absolute path of the page
        QString title;
        QList<Section> sections; // the text before the first second-level heading is section 0, titled as the page
    };
    struct Hit
    {
        int chapter = 0;
        int section = 0;
        QString excerpt; // the words around the first match in the section
    };

    // Reads the guide in the folder: index.html first, then every page it links to, once each, in order.
    // An empty book when there is no index.html.
    static GuideBook load(const QString &folder);
    static QString indexFileName();

    bool isEmpty() const { return m_chapters.isEmpty(); }
    const QList<Chapter> &chapters() const { return m_chapters; }
    // The chapter of that page, or -1.
    int chapterOf(const QString &file) const;

    // The sections whose text holds every blank-separated word of the query, ignoring case; in guide order.
    QList<Hit> search(const QString &query) const;

private:
    static Chapter readChapter(const QString &file, QStringList *links);

    QList<Chapter> m_chapters;
};
