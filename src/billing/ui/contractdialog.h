#pragma once

#include "billing/leasecontract.h"

#include <QDialog>
#include <memory>

class ContractPrintout;

// "打印合同": the contract of one lease, to the preview, the printer, a PDF file or an .odt file.
class ContractDialog : public QDialog
{
    Q_OBJECT
public:
    ContractDialog(const QString &html, const QString &documentName, QWidget *parent = nullptr);
    ~ContractDialog() override;

    // The contract of a lease of the rental history (zf_fjczbakb.iid), filled from the server's template; what
    // cannot be read is said so.
    static void showForHistoryRow(QWidget *parent, int iid);
    // After a rent-out or renewal is saved: asks, and on Yes shows the contract of the room's newest lease of
    // that tenant.
    static void offerAfterSave(QWidget *parent, const QString &fjbh, int fkiid);

    // The filled template, from the server, or nothing when it cannot be read (the reason was shown).
    static std::optional<QString> filledContract(const billing::ContractValues &values);

    void preview();
    bool print();
    bool savePdf();
    bool saveOdt();

    const ContractPrintout &printout() const { return *m_printout; }

private:
    static void showFor(QWidget *parent, const std::optional<billing::ContractValues> &values, const QString &error);

    std::unique_ptr<ContractPrintout> m_printout;
};
