#pragma once

#include "app/ui/guidebook.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class GuidePage;

// The user guide inside the program: its contents on the left (one entry a page, its sections below it), the
// page on the right, a search across every page, back and forward, and "在浏览器中打开". A window of its own
// beside the frame, so that the guide stays open while the operator works through the steps it describes.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(const QString &guideFolder, QWidget *parent = nullptr);

    // The window of the frame, made when there is none yet, shown and raised; nullptr (after a message naming
    // where the guide was looked for) when there is no guide.
    static HelpWindow *showGuide(QWidget *frame);

    const GuideBook &book() const { return m_book; }
    // The page shown, as an absolute path.
    QString currentFile() const;
    void showChapter(int chapter, int section = 0);
    // Lists the sections that hold the words; the number of hits.
    int search(const QString &query);
    void openHit(int row);
    void openInBrowser();

private:
    void buildContents();
    QWidget *buildToolBar();
    QWidget *buildSearchTab();
    void contentsItemChosen(QTreeWidgetItem *item);
    void pageChanged();
    void scrollToSection(int chapter, int section);

    GuideBook m_book;
    QTreeWidget *m_contents = nullptr;
    QTabWidget *m_sideTabs = nullptr;
    QLineEdit *m_searchField = nullptr;
    QListWidget *m_hits = nullptr;
    QList<GuideBook::Hit> m_hitList;
    QString m_lastQuery;
    GuidePage *m_page = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
};
