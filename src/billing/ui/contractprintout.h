#pragma once

#include "platform/ui/printoutput.h"

#include <QCoreApplication>
#include <QString>
#include <memory>

class QTextDocument;

// A filled contract as rich text, on A4 portrait pages with margins of 20 mm, for the preview, the printer, a PDF
// file and an OpenDocument text file.
class ContractPrintout : public Printable
{
    Q_DECLARE_TR_FUNCTIONS(ContractPrintout)
public:
    // `html`: the template filled for one lease; `name`: what the print job and the preview are called.
    ContractPrintout(const QString &html, const QString &name);
    ~ContractPrintout() override;

    QString documentName() const override { return m_name; }
    QPageLayout pageLayout() const override;
    bool paint(QPagedPaintDevice *device) const override;

    // The contract as .odt (OpenDocument text), for an office that edits it in a word processor before printing.
    bool saveOdt(const QString &fileName) const;

private:
    std::unique_ptr<QTextDocument> m_document;
    QString m_name;
};
