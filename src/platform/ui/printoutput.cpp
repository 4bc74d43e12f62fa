#include "platform/ui/printoutput.h"

#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QDir>
#include <QObject>
#include <QPrintPreviewDialog>
#include <QPrinter>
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

} // namespace

void PrintOutput::preview(const Printable &document, QWidget *parent)
{
    if (!s_pdfFile.isEmpty()) {
        savePdf(document, s_pdfFile);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, document);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(document.documentName());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *target) { document.paint(target); });
    // Shown by exec() itself: a dialog already visible when exec() begins would not be modal.
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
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
