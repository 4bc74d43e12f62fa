/*
 * Shows the user guide in its own top-level window. A contents tree and a search tab sit on the
 * left and the page sits on the right, with back, forward, home and open-in-browser buttons above.
 * The GuideBook loaded at construction supplies the chapter files and section titles. Tree items
 * and search hits carry chapter and section numbers. showChapter loads the page and scrolls to the
 * matching heading. The browser's sourceChanged keeps the tree's current chapter in step with
 * pages reached by links or history. showGuide reuses a window the frame already has.
 */
#include "app/ui/helpwindow.h"

#include "app/paths.h"

#include "platform/opener.h"
#include "platform/prompt.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

// The page view. Screenshots in the guide are window-sized; shown at full size they would push the text out of a
// narrow help window, so a picture wider than the view is scaled down to fit it.
class GuidePage : public QTextBrowser
{
public:
    explicit GuidePage(QWidget *parent = nullptr) : QTextBrowser(parent) {}

    QVariant loadResource(int type, const QUrl &name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource)
            return resource;
        QImage image = resource.value<QImage>();
        // An image may arrive as raw bytes rather than a QImage; it is decoded here so its width
        // can be measured.
        if (image.isNull())
            image.loadFromData(resource.toByteArray());
        // Room is the viewport width less 40, but never under 200: with a 640-wide viewport, a
        // 1024-wide screenshot is scaled to 600.
        const int room = qMax(200, viewport()->width() - 40);
        if (!image.isNull() && image.width() > room)
            return image.scaledToWidth(room, Qt::SmoothTransformation);
        // An image that cannot be decoded is handed back exactly as it came.
        return image.isNull() ? resource : QVariant(image);
    }
};

namespace {
constexpr int ChapterRole = Qt::UserRole;
constexpr int SectionRole = Qt::UserRole + 1;
} // namespace

HelpWindow *HelpWindow::showGuide(QWidget *frame)
{
    // Only a direct child of the frame counts; with no frame, a new window is always made.
    HelpWindow *window = frame ? frame->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        const QString folder = ::guideFolder();
        // The guide is loaded here only to check that it exists, so a missing guide gives a
        // message rather than an empty window; the constructor loads it again.
        GuideBook probe = GuideBook::load(folder);
        if (probe.isEmpty()) {
            showMessage(QStringLiteral("找不到帮助文档：%1").arg(QDir(folder).filePath(GuideBook::indexFileName())));
            return nullptr;
        }
        window = new HelpWindow(folder, frame);
        // Closing deletes the window, so the next showGuide finds none and builds a fresh one.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow::HelpWindow(const QString &guideFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_book(GuideBook::load(guideFolder))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("帮助 - %1").arg(applicationTitle()));

    // The page is made first: buildToolBar connects its buttons to it, and the connections below
    // need both the page and those buttons.
    m_page = new GuidePage(this);
    m_page->setObjectName(QStringLiteral("page"));
    m_page->setOpenExternalLinks(true);

    m_contents = new QTreeWidget(this);
    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->setHeaderHidden(true);
    m_sideTabs = new QTabWidget(this);
    m_sideTabs->setObjectName(QStringLiteral("sideTabs"));
    m_sideTabs->addTab(m_contents, QStringLiteral("目录"));
    m_sideTabs->addTab(buildSearchTab(), QStringLiteral("搜索"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_sideTabs);
    splitter->addWidget(m_page);
    splitter->setStretchFactor(1, 1);
    // The starting widths of the side tabs and the page; stretch factor 1 gives any extra width to
    // the page.
    splitter->setSizes({260, 700});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addWidget(splitter, 1);

    buildContents();
    connect(m_contents, &QTreeWidget::itemClicked, this, &HelpWindow::contentsItemChosen);
    connect(m_contents, &QTreeWidget::itemActivated, this, &HelpWindow::contentsItemChosen);
    connect(m_page, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
    connect(m_page, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    resize(1000, 700);
    // With no chapters the page stays blank, and the home button does nothing, because showChapter
    // rejects index 0.
    if (!m_book.isEmpty())
        showChapter(0);
}

QWidget *HelpWindow::buildToolBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [this, row](const QString &caption, const QString &name) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        row->addWidget(button);
        return button;
    };
    m_back = add(QStringLiteral("< 后退"), QStringLiteral("back"));
    m_forward = add(QStringLiteral("前进 >"), QStringLiteral("forward"));
    QPushButton *home = add(QStringLiteral("首页"), QStringLiteral("home"));
    row->addStretch();
    QPushButton *browser = add(QStringLiteral("在浏览器中打开"), QStringLiteral("openInBrowser"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QPushButton::clicked, m_page, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_page, &QTextBrowser::forward);
    // Home is chapter 0, the guide's front page, shown from its top.
    connect(home, &QPushButton::clicked, this, [this] { showChapter(0); });
    connect(browser, &QPushButton::clicked, this, &HelpWindow::openInBrowser);
    return bar;
}

QWidget *HelpWindow::buildSearchTab()
{
    auto *tab = new QWidget(this);
    m_searchField = new QLineEdit(tab);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(QStringLiteral("输入要查找的文字，回车"));
    m_searchField->setClearButtonEnabled(true);
    auto *find = new QPushButton(QStringLiteral("查找"), tab);
    find->setObjectName(QStringLiteral("find"));
    m_hits = new QListWidget(tab);
    m_hits->setObjectName(QStringLiteral("hits"));
    m_hits->setWordWrap(true);
    m_hits->setAlternatingRowColors(true);
    m_hits->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->addWidget(m_searchField, 1);
    row->addWidget(find);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(row);
    layout->addWidget(m_hits, 1);
    auto run = [this] { search(m_searchField->text()); };
    connect(m_searchField, &QLineEdit::returnPressed, this, run);
    connect(find, &QPushButton::clicked, this, run);
    connect(m_hits, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { openHit(m_hits->row(item)); });
    connect(m_hits, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { openHit(m_hits->row(item)); });
    return tab;
}

void HelpWindow::buildContents()
{
    const QList<GuideBook::Chapter> &chapters = m_book.chapters();
    for (int c = 0; c < chapters.size(); ++c) {
        auto *chapter = new QTreeWidgetItem(m_contents, {chapters.at(c).title});
        chapter->setData(0, ChapterRole, c);
        // A chapter item carries section 0, so choosing it scrolls to the top of the page.
        chapter->setData(0, SectionRole, 0);
        // Section 0 is the chapter item itself, so child items start at 1.
        for (int s = 1; s < chapters.at(c).sections.size(); ++s) {
            auto *section = new QTreeWidgetItem(chapter, {chapters.at(c).sections.at(s).title});
            section->setData(0, ChapterRole, c);
            section->setData(0, SectionRole, s);
        }
    }
}

void HelpWindow::contentsItemChosen(QTreeWidgetItem *item)
{
    if (item)
        showChapter(item->data(0, ChapterRole).toInt(), item->data(0, SectionRole).toInt());
}

QString HelpWindow::currentFile() const
{
    return m_page->source().toLocalFile();
}

void HelpWindow::showChapter(int chapter, int section)
{
    if (chapter < 0 || chapter >= m_book.chapters().size())
        return;
    const QUrl page = QUrl::fromLocalFile(m_book.chapters().at(chapter).file);
    // The page is set only when it differs, so choosing another section of the page already shown
    // just scrolls without loading it again.
    if (m_page->source() != page)
        m_page->setSource(page);
    scrollToSection(chapter, section);
}

// Sections are found by their heading's text, so the guide needs no anchors of its own for the contents.
void HelpWindow::scrollToSection(int chapter, int section)
{
    // Section 0 or a negative one puts the cursor and the view at the start of the page.
    if (section <= 0) {
        m_page->setTextCursor(QTextCursor(m_page->document()));
        m_page->verticalScrollBar()->setValue(0);
        return;
    }
    // value() returns an empty Section for an index out of range instead of failing.
    const QString title = m_book.chapters().at(chapter).sections.value(section).title;
    for (QTextBlock block = m_page->document()->begin(); block.isValid(); block = block.next()) {
        // When two level-2 headings have the same text, the first is chosen.
        if (block.blockFormat().headingLevel() == 2 && block.text().trimmed() == title) {
            QTextCursor cursor(block);
            m_page->setTextCursor(cursor);
            const QRectF where = m_page->document()->documentLayout()->blockBoundingRect(block);
            // Scrolls so the heading's top is at the top of the view.
            m_page->verticalScrollBar()->setValue(int(where.top()));
            return;
        }
    }
}

void HelpWindow::pageChanged()
{
    // A page outside the book gives -1; no item matches it and the tree's current item stays as it
    // was.
    const int chapter = m_book.chapterOf(currentFile());
    for (int i = 0; i < m_contents->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_contents->topLevelItem(i);
        if (item->data(0, ChapterRole).toInt() == chapter) {
            m_contents->setCurrentItem(item);
            break;
        }
    }
}

int HelpWindow::search(const QString &query)
{
    // The field shows the query even when the search comes from a caller rather than from typing.
    m_searchField->setText(query);
    m_lastQuery = query.trimmed();
    m_hitList = m_book.search(m_lastQuery);
    m_hits->clear();
    for (const GuideBook::Hit &hit : std::as_const(m_hitList)) {
        const GuideBook::Chapter &chapter = m_book.chapters().at(hit.chapter);
        QString place = chapter.title;
        if (hit.section > 0)
            place += QStringLiteral(" › ") + chapter.sections.at(hit.section).title;
        m_hits->addItem(place + u'\n' + hit.excerpt);
    }
    // The not-found line is a row in the list; openHit ignores it because its row lies beyond
    // m_hitList.
    if (m_hitList.isEmpty() && !m_lastQuery.isEmpty())
        m_hits->addItem(QStringLiteral("没有找到“%1”。").arg(m_lastQuery));
    // Index 1 is the search tab, the second one the constructor adds.
    m_sideTabs->setCurrentIndex(1);
    return int(m_hitList.size());
}

void HelpWindow::openHit(int row)
{
    if (row < 0 || row >= m_hitList.size())
        return;
    const GuideBook::Hit &hit = m_hitList.at(row);
    showChapter(hit.chapter, hit.section);
    // Marks the first match from the section on, so the eye finds it.
    const QString first = m_lastQuery.split(u' ', Qt::SkipEmptyParts).value(0);
    if (!first.isEmpty())
        m_page->find(first);
}

void HelpWindow::openInBrowser()
{
    // Before any page has been shown currentFile is empty, so the front page is opened instead;
    // with an empty book the file stays empty.
    const QString file = currentFile().isEmpty() && !m_book.isEmpty() ? m_book.chapters().first().file : currentFile();
    if (!Opener::current().open(file))
        showMessage(QStringLiteral("本机没有可以打开网页的浏览器。帮助文档在：%1").arg(file));
}
