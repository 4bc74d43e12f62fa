/*
 * Runs PrintOutput's print and preview on OnePage, a one-page document; ScriptedPrompt answers the
 * prompts and FileChooser supplies queued file names, so the operator is never asked. setPdfFile
 * sends printing to a PDF file; a path in a missing folder keeps the printer from starting, which
 * leads to the offer to save a PDF. The text of page 1 of each PDF is then read back. cleanup
 * clears the PDF file and any unused queued name so neither leaks into the next test.
 */
#include "common/scriptedprompt.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/printoutput.h"

#include <QApplication>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString Name = QStringLiteral("测试单据");
const QString Content = QStringLiteral("测试单据的内容");

// One page of text; remembers the paper of the devices it was drawn on.
class OnePage : public Printable
{
public:
    QString documentName() const override { return Name; }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::JisB5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5));
    }
    bool paint(QPagedPaintDevice *device) const override
    {
        // Recorded before begin(), so the paper is known even when painting cannot start; the list
        // is mutable because paint is const.
        m_papers.append(device->pageLayout());
        QPainter painter;
        if (!painter.begin(device))
            return false;
        painter.setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 12));
        // This text is what pdfShowsContent looks for on page 1.
        painter.drawText(QPointF(device->width() / 4.0, device->height() / 4.0), Content);
        return painter.end();
    }
    const QList<QPageLayout> &papers() const { return m_papers; }

private:
    mutable QList<QPageLayout> m_papers;
};

QString savePdfQuestion(const QString &reason)
{
    // Builds the expected question: the reason, a line break, then the fixed offer.
    return reason + QStringLiteral("\n要把它保存为PDF文件吗？");
}

// Clears a file name queued for a dialog that never came.
void dropQueuedFileName()
{
    // Consumes the queued name through a save call, the same way a request for a file takes it.
    if (FileChooser::hasNextFileName())
        FileChooser::saveFileName(nullptr, QString(), QString());
}

} // namespace

class TestPrintOutput : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled by readPdfPageText when a PDF cannot be read, and printed by the failing check.
    QString m_error;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    bool pdfShowsContent(const QString &file)
    {
        const auto text = readPdfPageText(file, 1, &m_error);
        return text && text->contains(Content);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanup()
    {
        // An empty name takes printing back to the printer.
        PrintOutput::setPdfFile(QString());
        dropQueuedFileName();
    }

    void printsWithoutAsking()
    {
        ScriptedPrompt prompt;
        const QString printed = path(QStringLiteral("printed.pdf"));
        PrintOutput::setPdfFile(printed);
        OnePage page;
        QVERIFY(PrintOutput::print(page));
        QVERIFY(prompt.shown().isEmpty());
        QVERIFY2(pdfShowsContent(printed), qPrintable(m_error));
        // The printer was set up from the document's own layout: JIS B5, landscape.
        QVERIFY(page.papers().constFirst().isEquivalentTo(page.pageLayout()));
    }

    // A printer whose painter cannot begin: the operator is told and may save the document as a PDF file.
    void offersAPdfWhenPrintingCannotStart_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("chosenName");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("questions");
        // "copy" is queued without an extension, yet copy.pdf is checked, so .pdf is appended.
        QTest::newRow("yes: saved, .pdf added") << QList<bool>{true} << QStringLiteral("copy") << false << true << 1;
        QTest::newRow("no: nothing written") << QList<bool>{false} << QStringLiteral("copy.pdf") << false << false << 1;
        // An empty queued name means the operator chose no file after saying yes.
        QTest::newRow("yes, then no file chosen") << QList<bool>{true} << QString() << false << false << 1;
        QTest::newRow("overwrite confirmed")
            << QList<bool>{true, true} << QStringLiteral("copy.pdf") << true << true << 2;
        QTest::newRow("overwrite refused")
            << QList<bool>{true, false} << QStringLiteral("copy.pdf") << true << false << 2;
    }

    void offersAPdfWhenPrintingCannotStart()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QString, chosenName);
        QFETCH(bool, fileExists);
        QFETCH(bool, saved);
        QFETCH(int, questions);
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.pdf"));
        // A 3-byte file lets a refused overwrite be checked by its unchanged size.
        if (fileExists) {
            QFile old(copy);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        ScriptedPrompt prompt;
        for (bool answer : answers)
            prompt.answer({answer});
        // The folder does not exist, so the painter cannot begin on the printer.
        PrintOutput::setPdfFile(dir.filePath(QStringLiteral("no/such/folder/printer.pdf")));
        FileChooser::setNextFileName(chosenName.isEmpty() ? QString() : dir.filePath(chosenName));

        OnePage page;
        QCOMPARE(PrintOutput::print(page), saved);
        QCOMPARE(prompt.shown().size(), questions);
        QCOMPARE(prompt.shown().constFirst().kind, Prompt::Kind::Question);
        QCOMPARE(prompt.shown().constFirst().text, savePdfQuestion(QStringLiteral("打印机无法打印《测试单据》。")));
        if (questions > 1)
            QCOMPARE(prompt.shown().at(1).text, QStringLiteral("该文件已经存在，要覆盖吗？"));
        // After a no the queued name stays unused; after a yes it is taken, even when it is empty.
        QCOMPARE(FileChooser::hasNextFileName(), !answers.constFirst()); // the file was asked for after a yes
        if (saved)
            QVERIFY2(pdfShowsContent(copy), qPrintable(m_error));
        else if (fileExists)
            QCOMPARE(QFileInfo(copy).size(), 3);
        else
            QVERIFY(!QFileInfo::exists(copy));
    }

    void saysWhenThePdfCannotBeWritten()
    {
        ScriptedPrompt prompt;
        prompt.answer({true});
        PrintOutput::setPdfFile(path(QStringLiteral("no/such/folder/printer.pdf")));
        const QString unwritable = path(QStringLiteral("missing/copy.pdf"));
        FileChooser::setNextFileName(unwritable);
        OnePage page;
        QVERIFY(!PrintOutput::print(page));
        QCOMPARE(prompt.shown().size(), 2);
        // The second prompt is the write error, with the path in native separators.
        QCOMPARE(prompt.lastText(), QStringLiteral("无法写入文件%1。").arg(QDir::toNativeSeparators(unwritable)));
    }

    // On a desk without any printer the job is not quietly lost in a nameless PDF.
    void offersAPdfWithoutAPrinter()
    {
        // cleanup left no PDF file set, so print goes to a real printer; the test runs only where
        // none is installed.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has a printer; the test would print on it");
        ScriptedPrompt prompt;
        prompt.answer({true});
        const QString copy = path(QStringLiteral("noprinter.pdf"));
        FileChooser::setNextFileName(copy);
        OnePage page;
        QVERIFY(PrintOutput::print(page));
        QCOMPARE(prompt.texts(),
                 QStringList{savePdfQuestion(QStringLiteral("没有找到可用的打印机，无法打印《测试单据》。"))});
        QVERIFY2(pdfShowsContent(copy), qPrintable(m_error));
    }

    // The preview is modal, titled with the document's name, and draws the document on its own paper, over most of
    // the screen with the page as wide as the preview.
    void previewShowsTheDocument()
    {
        QString title;
        bool modal = false;
        QSize size;
        QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
        // Closes the preview once it is up.
        QTimer closer;
        closer.setInterval(0);
        // preview() blocks in its modal dialog; the repeating zero timer scans the top-level
        // widgets until the visible preview appears, records it, stops itself and closes the
        // dialog.
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QPrintPreviewDialog *>(window);
                if (dialog && dialog->isVisible()) {
                    title = dialog->windowTitle();
                    modal = QApplication::activeModalWidget() == dialog;
                    size = dialog->size();
                    if (auto *view = dialog->findChild<QPrintPreviewWidget *>())
                        zoom = view->zoomMode();
                    closer.stop();
                    dialog->reject();
                }
            }
        });
        closer.start();
        OnePage page;
        PrintOutput::preview(page);
        QCOMPARE(title, Name);
        QVERIFY(modal);
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        // At least four fifths of the available screen; on 1920 × 1040 that means at least 1536 ×
        // 832.
        QVERIFY2(size.width() >= screen.width() * 4 / 5 && size.height() >= screen.height() * 4 / 5,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        QVERIFY(size.width() <= screen.width() && size.height() <= screen.height());
        QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth);
        QVERIFY(!page.papers().isEmpty());
        QVERIFY(page.papers().constFirst().isEquivalentTo(page.pageLayout()));
    }
};

LANTING_TEST(TestPrintOutput)
#include "tst_printoutput.moc"
