#pragma once

#include "billing/receipt.h"
#include "billing/settlement.h"
#include "data/ui/entryfields.h"

#include <QDialog>
#include <optional>

class LiveComputation;
class QLabel;
class QLineEdit;

// "收费结算": the operator confirms the amount due, grants a discount, states what was received and sees the change;
// "确定" settles the room's pending lines into one document and then offers the receipt.
class SettlementDialog : public QDialog
{
    Q_OBJECT
public:
    // The lines as the charges window has just prepared them, in order of entry, and their sum.
    SettlementDialog(const QString &fjbh, const QList<billing::PendingLine> &lines, const Decimal &due,
                     QWidget *parent = nullptr);

    // "打印单据": the receipt in the preview; nothing is written.
    void preview();
    // "确定": checks every amount, settles, then asks whether to print. True when the document was written.
    bool confirm();

    // The document written by "确定", or nothing after "取消".
    const std::optional<billing::Settlement::Settled> &settled() const { return m_settled; }
    // "确定" found the room no longer let to the tenant of the lines; the dialog closed without settling.
    bool lettingGone() const { return m_lettingGone; }

private:
    void buildLayout();
    void connectComputations();
    // The three amounts as numbers, a discount above the amount due only after a Yes; nothing when refused.
    std::optional<billing::SettlementAmounts> readAmounts() const;
    // The receipt of what the dialog shows now.
    std::optional<billing::Receipt> receipt() const;
    bool requireAmount(const QString &field, const QString &message, bool focus) const;

    EntryFields m_fields{this};
    QString m_fjbh;
    QList<billing::PendingLine> m_lines;
    std::optional<billing::Settlement::Settled> m_settled;
    bool m_lettingGone = false;
    LiveComputation *m_received = nullptr;
    LiveComputation *m_change = nullptr;
    QLabel *m_figureHint = nullptr;
};
