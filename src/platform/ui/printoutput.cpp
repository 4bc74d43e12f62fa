#include "platform/ui/printoutput.h"

#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QObject>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <memory>

namespace {

QString s_pdfFile;

void setUp(QPrinter &printer, const Printable &document)
{
    printer.setDocName(document.documentName());
    printer.setPageLayout(document.pageLayout());
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &fileName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fileName);
    return printer;
}

// Null when no printer is installed: Qt would quietly turn the job into a PDF without a file name.
std::unique_ptr<QPrinter> defaultPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (printer->outputFormat() != QPrinter::NativeFormat)
        return nullptr;
    return printer;
}

bool offerPdf(const Printable &document, QWidget *parent, const QString &reason)
{
    if (!askYesNo(reason + QLatin1Char('\n') + QObject::tr("要把它保存为PDF文件吗？")))
        return false;
    const QString fileName = FileChooser::newFileName(parent, QObject::tr("保存为PDF文件"),
                                                      QObject::tr("PDF文件(*.pdf)"), QStringLiteral(".pdf"));
    if (fileName.isEmpty())
        return false;
    if (PrintOutput::savePdf(document, fileName))
        return true;
    showWarning(QObject::tr("无法写入文件%1。").arg(QDir::toNativeSeparators(fileName)));
    return false;
}

// Over most of the screen, the page as wide as the preview, until the operator sizes it otherwise (then it opens
// as it was left: windowgeometry keeps every dialog's geometry).
void fitToScreen(QPrintPreviewDialog &dialog)
{
    const QScreen *screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        QRect rect(QPoint(0, 0), area.size() * 9 / 10);
        rect.moveCenter(area.center());
        dialog.setGeometry(rect);
    }
    // The dialog's own button, so that it shows the mode in force; the widget itself should Qt ever rename it.
    if (auto *fitWidth = dialog.findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    else if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->fitToWidth();
}

} // namespace

bool PrintOutput::preview(const Printable &document, QWidget *parent)
{
    if (!s_pdfFile.isEmpty()) {
        savePdf(document, s_pdfFile);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, document);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(document.documentName());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *target) { document.paint(target); });
    fitToScreen(dialog);
    // Shown by exec() itself: a dialog already visible when exec() begins would not be modal. The dialog accepts
    // only when its print button printed.
    return dialog.exec() == QDialog::Accepted;
}

bool PrintOutput::print(const Printable &document, QWidget *parent)
{
    const std::unique_ptr<QPrinter> printer = s_pdfFile.isEmpty() ? defaultPrinter() : pdfPrinter(s_pdfFile);
    if (!printer)
        return offerPdf(document, parent,
                        QObject::tr("没有找到可用的打印机，无法打印《%1》。").arg(document.documentName()));
    setUp(*printer, document);
    if (!document.paint(printer.get()) || printer->printerState() == QPrinter::Error)
        return offerPdf(document, parent, QObject::tr("打印机无法打印《%1》。").arg(document.documentName()));
    return true;
}

bool PrintOutput::savePdf(const Printable &document, const QString &fileName)
{
    const std::unique_ptr<QPrinter> printer = pdfPrinter(fileName);
    setUp(*printer, document);
    return document.paint(printer.get());
}

void PrintOutput::setPdfFile(const QString &fileName)
{
    s_pdfFile = fileName;
}
