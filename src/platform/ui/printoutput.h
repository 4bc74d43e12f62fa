#pragma once

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QWidget;

// A receipt or report that can be put on paper.
class Printable
{
public:
    virtual ~Printable() = default;
    virtual QString documentName() const = 0;
    // Paper, orientation and margins it is laid out for.
    virtual QPageLayout pageLayout() const = 0;
    // Draws every page; false when no painter could begin on the device.
    virtual bool paint(QPagedPaintDevice *device) const = 0;
};

// Where receipts and reports go: the print preview, the default printer, or a PDF file.
class PrintOutput
{
public:
    // Shows the preview and returns when the operator closes it: true when it was printed from the preview.
    static bool preview(const Printable &document, QWidget *parent = nullptr);
    // Prints on the default printer without a dialog. When printing cannot start, the operator is told so
    // and offered a PDF file instead. True when the document was printed or saved.
    static bool print(const Printable &document, QWidget *parent = nullptr);
    static bool savePdf(const Printable &document, const QString &fileName);

    // For tests: while set, the preview and the printer are this PDF file.
    static void setPdfFile(const QString &fileName);
};
