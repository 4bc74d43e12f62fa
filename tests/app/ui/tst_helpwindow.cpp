/*
 * Tests the built-in user guide. GuideBook reads a folder of HTML pages into chapters and sections
 * and searches them. HelpWindow shows the contents, the hits and a back/forward history, and
 * MainWindow opens one help window on F1. SmallGuide writes a throwaway three-page guide into a
 * temporary folder, and LANTING_GUIDE_DIR points the frame at it. ScriptedPrompt collects the
 * texts of prompts shown meanwhile, and RecordingOpener collects the files handed to the desktop.
 * A separate test walks the guide in the source tree and checks that every linked page and picture
 * exists.
 */
#include "app/databaseconnections.h"
#include "app/programsettings.h"
#include "app/ui/guidebook.h"
#include "app/ui/helpwindow.h"
#include "app/ui/mainwindow.h"
#include "common/recordingopener.h"
#include "common/scriptedprompt.h"
#include "common/testhome.h"
#include "common/testregistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

namespace {
// A guide of three pages: the front page links to its chapters (one of them twice, one page that is not there, an
// anchor and an outside address), the chapters have sections; "水表" stands in one section of one chapter only.
struct SmallGuide
{
    // The front page links to rooms.html twice (plain and with #add), to an anchor on itself, to a
    // missing gone.html and to an outside address. The tests expect only three chapters from this:
    // index, rooms, charges.
    SmallGuide()
    {
        write("index.html",
              "<h1>使用说明</h1><p>开头的话。</p><ul>"
              "<li><a href=\"rooms.html\">房间信息</a></li><li><a href=\"#top\">本页</a></li>"
              "<li><a href=\"charges.html\">收费</a></li><li><a href=\"rooms.html#add\">新增</a></li>"
              "<li><a href=\"gone.html\">没有这页</a></li><li><a href=\"https://example.org/\">外站</a></li>"
              "</ul>");
        write("rooms.html",
              "<h1>房间信息</h1><p>房间列表。</p><h2>新增房间</h2><p>点新增房间，填写 PDF 以外的内容。</p>"
              "<h2>删除房间</h2><p>正在出租的房间不能删除。</p>");
        write("charges.html", "<h1>收费与水电表</h1><p>收费窗口。</p><h2>一般费用</h2><p>押金和网络费。</p>"
                              "<h2>水电费</h2><p>本月水表度数减上月水表度数。</p>");
    }
    // Wraps the body in a full document that declares UTF-8 for the Chinese text. If the file
    // cannot be opened, nothing is written and the later comparisons fail.
    void write(const char *name, const char *body)
    {
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") + body +
                       "</body></html>");
    }
    QString path() const { return dir.path(); }
    // The tests compare file paths as plain strings, so this gives the absolute form the book and
    // window report.
    QString file(const char *name) const
    {
        return QFileInfo(QDir(dir.path()).filePath(QLatin1String(name))).absoluteFilePath();
    }

    // QTemporaryDir removes the folder and its pages when the guide goes out of scope, so each
    // test writes a guide of its own.
    QTemporaryDir dir;
};

QStringList titles(const GuideBook &book)
{
    QStringList list;
    for (const GuideBook::Chapter &chapter : book.chapters())
        list << chapter.title;
    return list;
}

// Every page and picture a page of the guide names, as absolute paths.
QStringList referencesOf(const QString &page)
{
    // A page that cannot be read is returned as its own reference, so the caller's existence check
    // lists it as missing.
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return {page};
    QTextDocument document;
    // QTextDocument's HTML parser does the reading. Links become anchor character formats and img
    // tags become image formats, which the loops below walk fragment by fragment.
    document.setHtml(QString::fromUtf8(file.readAll()));
    const QDir folder = QFileInfo(page).absoluteDir();
    QStringList references;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QString target;
            if (format.isImageFormat())
                target = format.toImageFormat().name();
            else if (format.isAnchor())
                target = QUrl(format.anchorHref()).path();
            const QUrl url(format.isAnchor() ? format.anchorHref() : target);
            if (!target.isEmpty() && url.isRelative())
                references << folder.filePath(target);
        }
    }
    return references;
}
} // namespace

// The user guide inside the program: its pages and sections read from the HTML, the search across them, the help
// window over them, and F1 in the frame.
class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    // The book takes the front page first, then each linked page once, in first-linked order. The
    // anchor, the missing page and the outside address add no chapter.
    void theBookListsTheLinkedPagesOnceEachInOrder()
    {
        SmallGuide guide;
        const GuideBook book = GuideBook::load(guide.path());
        QCOMPARE(titles(book), (QStringList{"使用说明", "房间信息", "收费与水电表"}));
        QCOMPARE(book.chapters().at(2).file, guide.file("charges.html"));
        QStringList sections;
        for (const GuideBook::Section &section : book.chapters().at(2).sections)
            sections << section.title;
        // A chapter's sections begin with its own h1 title, so charges.html has three sections and
        // its h2 headings get indexes 1 and 2.
        QCOMPARE(sections, (QStringList{"收费与水电表", "一般费用", "水电费"}));
        QCOMPARE(book.chapterOf(guide.file("rooms.html")), 1);
        // A folder without the guide loads as an empty book.
        QVERIFY(GuideBook::load(guide.path() + QStringLiteral("/nowhere")).isEmpty());
    }

    void searchFindsTheSectionsThatHoldEveryWord_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("places"); // chapter/section of each hit
        // Places are chapter/section indexes in load order. 水表 stands only in the 水电费 paragraph,
        // which is section 2 of chapter 2.
        QTest::newRow("one chapter") << "水表" << QStringList{"2/2"};
        // Lower-case pdf finds the upper-case PDF in rooms.html's first h2 section, 1/1.
        QTest::newRow("ASCII in any case") << "pdf" << QStringList{"1/1"};
        // 房间 stands in the front page's list (0/0), and in rooms.html's h1 section and both h2
        // sections. Hits come in chapter, then section, order.
        QTest::newRow("several sections") << "房间" << QStringList{"0/0", "1/0", "1/1", "1/2"};
        // Every word must stand in one section: only 删除房间 holds both 房间 and 删除.
        QTest::newRow("all words") << "房间 删除" << QStringList{"1/2"};
        QTest::newRow("nothing") << "退租" << QStringList{};
        // A query of spaces only has no words, so it finds nothing rather than everything.
        QTest::newRow("blank") << "  " << QStringList{};
    }
    void searchFindsTheSectionsThatHoldEveryWord()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, places);
        SmallGuide guide;
        QStringList found;
        for (const GuideBook::Hit &hit : GuideBook::load(guide.path()).search(query))
            found << QStringLiteral("%1/%2").arg(hit.chapter).arg(hit.section);
        QCOMPARE(found, places);
    }

    void theWindowShowsContentsSearchesAndNavigates()
    {
        SmallGuide guide;
        ScriptedPrompt prompt;
        HelpWindow window(guide.path());
        window.show();
        auto *contents = window.findChild<QTreeWidget *>(QStringLiteral("contents"));
        // Chapters are top-level items with their h2 sections as children. The h1 section is not
        // repeated as a child, so charges.html has two.
        QCOMPARE(contents->topLevelItemCount(), 3);
        QCOMPARE(contents->topLevelItem(2)->text(0), QStringLiteral("收费与水电表"));
        QCOMPARE(contents->topLevelItem(2)->childCount(), 2);
        QCOMPARE(window.currentFile(), guide.file("index.html"));

        QCOMPARE(window.search(QStringLiteral("水表")), 1);
        auto *hits = window.findChild<QListWidget *>(QStringLiteral("hits"));
        QCOMPARE(hits->count(), 1);
        // The hit text starts with the chapter and section titles joined by ›. Only that start is
        // fixed here.
        QVERIFY2(hits->item(0)->text().startsWith(QStringLiteral("收费与水电表 › 水电费")),
                 qPrintable(hits->item(0)->text()));
        window.openHit(0);
        QCOMPARE(window.currentFile(), guide.file("charges.html"));
        auto *page = window.findChild<QTextBrowser *>(QStringLiteral("page"));
        // Opening the hit moves to its chapter and leaves the searched word selected in the page.
        QCOMPARE(page->textCursor().selectedText(), QStringLiteral("水表"));

        // Back returns to the front page, forward to the chapter again.
        auto *back = window.findChild<QPushButton *>(QStringLiteral("back"));
        // Opening the hit put a second page into the history, so back has somewhere to go.
        QVERIFY(back->isEnabled());
        back->click();
        QCOMPARE(window.currentFile(), guide.file("index.html"));
        window.findChild<QPushButton *>(QStringLiteral("forward"))->click();
        QCOMPARE(window.currentFile(), guide.file("charges.html"));

        QCOMPARE(window.search(QStringLiteral("退租")), 0);
        // A search with no hits still fills one row, a message naming the query, while search
        // returns 0.
        QCOMPARE(hits->item(0)->text(), QStringLiteral("没有找到“退租”。"));
        // A fruitless search answers in the list, never with a prompt.
        QVERIFY(prompt.texts().isEmpty());
    }

    void openInBrowserHandsThePageToTheDesktop()
    {
        SmallGuide guide;
        ScriptedPrompt prompt;
        RecordingOpener opener;
        HelpWindow window(guide.path());
        // showChapter(1) makes rooms.html current, and the button hands that file to the desktop
        // opener.
        window.showChapter(1);
        window.findChild<QPushButton *>(QStringLiteral("openInBrowser"))->click();
        QCOMPARE(opener.opened, QStringList{guide.file("rooms.html")});
        QVERIFY(prompt.texts().isEmpty());

        // When the opener reports that no program started, the window instead tells the operator
        // where the guide file lies.
        opener.startsProgram = false;
        window.openInBrowser();
        QCOMPARE(
            prompt.texts(),
            QStringList{QStringLiteral("本机没有可以打开网页的浏览器。帮助文档在：%1").arg(guide.file("rooms.html"))});
    }

    // The guide that ships with the program: every page it links to is in the contents, and no link or picture
    // points at a file that is not there.
    void theShippedGuideIsComplete()
    {
        // The real guide is read from the source tree; the path is a string literal built from the
        // LANTING_SOURCE_DIR macro.
        const QString folder = QStringLiteral(LANTING_SOURCE_DIR "/docs/guide");
        const GuideBook book = GuideBook::load(folder);
        // Requiring at least twelve chapters catches a front page that links to few or none of the
        // pages.
        QVERIFY(book.chapters().size() >= 12);
        QStringList missing;
        int pictures = 0;
        for (const GuideBook::Chapter &chapter : book.chapters()) {
            QVERIFY2(!chapter.title.isEmpty(), qPrintable(chapter.file));
            for (const QString &reference : referencesOf(chapter.file)) {
                // Pictures are counted by their .png ending, and at least one must be referenced.
                pictures += reference.endsWith(QLatin1String(".png")) ? 1 : 0;
                if (!QFileInfo::exists(reference))
                    missing << reference;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        QVERIFY(pictures > 0);
        // The query has no spaces, so it is a single word and must stand as written in some
        // section of the shipped guide.
        QVERIFY(!book.search(QStringLiteral("收费结算收款")).isEmpty());
    }

    void f1InTheFrameOpensTheGuideOnce()
    {
        SmallGuide guide;
        // The frame reads the guide folder from this variable, which points it at the small guide.
        qputenv("LANTING_GUIDE_DIR", guide.path().toLocal8Bit());
        ScriptedPrompt prompt;
        TestHome home;
        ProgramSettings settings(home.path() + QStringLiteral("/lanting"));
        DatabaseConnections data;
        MainWindow frame(data, &settings);
        // An hour-long interval keeps the login dialog from appearing during the test.
        frame.loginTimer().setInterval(3600 * 1000); // no login over the test
        frame.show();
        // F1 reaches the frame only while it is the active window; qWaitForWindowActive waits
        // until the window system agrees.
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));

        QTest::keyClick(&frame, Qt::Key_F1);
        // The help window is created as a child of the frame, so findChildren counts the windows
        // F1 made.
        QList<HelpWindow *> open = frame.findChildren<HelpWindow *>();
        QCOMPARE(open.size(), 1);
        QVERIFY(open.first()->isVisible());
        QCOMPARE(open.first()->currentFile(), guide.file("index.html"));

        // The frame is made active again so the second F1 reaches it; that press must reuse the
        // open help window, not add one.
        QApplication::setActiveWindow(&frame);
        QTest::keyClick(&frame, Qt::Key_F1);
        QCOMPARE(frame.findChildren<HelpWindow *>().size(), 1);
        qunsetenv("LANTING_GUIDE_DIR");
        QVERIFY(prompt.texts().isEmpty());
    }

    void aMissingGuideIsNamedNotOpened()
    {
        // An empty folder has no index.html. showGuide returns null and names the missing front
        // page in one prompt.
        QTemporaryDir empty;
        qputenv("LANTING_GUIDE_DIR", empty.path().toLocal8Bit());
        ScriptedPrompt prompt;
        QWidget frame;
        QCOMPARE(HelpWindow::showGuide(&frame), nullptr);
        qunsetenv("LANTING_GUIDE_DIR");
        QCOMPARE(prompt.texts(),
                 QStringList{QStringLiteral("找不到帮助文档：%1").arg(QDir(empty.path()).filePath("index.html"))});
        QVERIFY(frame.findChildren<HelpWindow *>().isEmpty());
    }
};

LANTING_TEST(TestHelpWindow)
#include "tst_helpwindow.moc"
