/*
 * Keeps the rent, discount, received, refund and total boxes of the check-out window in step and
 * reads them as figures for the save. The constructor places the boxes on the lease grid and wires
 * edits of the rent due and the discount to recompute the rent received and the total; "计算合计实收金额"
 * does the same after filling empty amounts with 0. read() converts the boxes one after another
 * and stops at the first that fails, so the operator hears about one field at a time.
 */
#include "billing/ui/checkoutamounts.h"

#include "billing/lease.h"
#include "billing/ui/leasegrid.h"
#include "data/textformat.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/prompt.h"

#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::optional<Decimal> numberIn(const QLineEdit *box)
{
    return Decimal::parse(box->text());
}

} // namespace

CheckOutAmounts::CheckOutAmounts(LeaseGrid &grid)
{
    // Row 4 holds the three rent amounts at columns 0, 2 and 4; row 5 the refund, the total and
    // the button spanning two columns from column 4.
    m_due = grid.addAmountBox(QStringLiteral("ysfje"), tr("应收租金"), 4, 0, NumericKeys::NumberEsc);
    m_discount = grid.addAmountBox(QStringLiteral("zkje"), tr("折扣金额"), 4, 2, NumericKeys::NumberEsc);
    m_received = grid.addAmountBox(QStringLiteral("ssje"), tr("实收租金金额"), 4, 4, NumericKeys::NumberEsc);
    // Moving on from the end date lands in the rent due.
    grid.fields().field<DateField>(QStringLiteral("dqrq"))->setNextField(m_due);
    m_refund = grid.addBox(QStringLiteral("ytyj"), tr("应退还押金"), 5, 0);
    m_total = grid.addShownBox(QStringLiteral("hjje"), tr("合计实收金额"), 5, 2);
    auto *totalButton = new QPushButton(tr("计算合计实收金额"), grid.window());
    totalButton->setObjectName(QStringLiteral("computeTotal"));
    totalButton->setAutoDefault(false);
    connect(totalButton, &QPushButton::clicked, this, &CheckOutAmounts::computeTotal);
    grid.grid()->addWidget(totalButton, 5, 4, 1, 2);
    grid.addRemarks(6);

    // Only the rent due passes true, so only its edits default an empty discount to 0.
    connect(m_due, &QLineEdit::textChanged, this, [this] { rentChanged(true); });
    connect(m_discount, &QLineEdit::textChanged, this, [this] { rentChanged(false); });
}

void CheckOutAmounts::showRefund(const std::optional<Decimal> &refund)
{
    // Deposits that could not be read are no figure: both boxes stay empty rather than show 0.
    m_refund->setText(refund ? refund->toString() : QString());
    // The total starts as the negative refund: a refund of 800 shows a total of -800.
    m_total->setText(refund ? (-*refund).toString() : QString());
}

void CheckOutAmounts::rentChanged(bool defaultDiscount)
{
    // A negative rent due stops the automatic figures, so a rent received typed by hand is kept.
    if (m_due->text().contains(u'-'))
        return;
    if (defaultDiscount && m_discount->text().isEmpty())
        m_discount->setText(QStringLiteral("0"));
    if (!m_due->text().isEmpty() && !m_discount->text().isEmpty())
        fillReceivedAndTotal();
}

void CheckOutAmounts::fillReceivedAndTotal()
{
    // The rent received is rewritten only when the difference gives a value: due 1200 and discount
    // 200 give 1000.
    if (const std::optional<Decimal> received = numberIn(m_due) - numberIn(m_discount))
        m_received->setText(received->toString());
    const std::optional<Decimal> received = numberIn(m_received);
    const std::optional<Decimal> refund = numberIn(m_refund);
    // The total needs both the rent received and the refund as numbers; when either is missing the
    // old total stays.
    const std::optional<Decimal> total =
        received && refund ? billing::checkOutTotal(*received, *refund) : std::optional<Decimal>();
    if (total)
        m_total->setText(total->toString());
}

void CheckOutAmounts::computeTotal()
{
    // Each setText fires textChanged, so rentChanged may recompute before the final call; the
    // final fill runs even when the rent due is negative.
    for (QLineEdit *box : {m_due, m_discount, m_received}) {
        if (box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    }
    fillReceivedAndTotal();
}

std::optional<CheckOutFigures> CheckOutAmounts::read() const
{
    const std::optional<Decimal> due = readNumber(m_due);
    // Each read waits on the one before, so only the first failing field is reported.
    const std::optional<Decimal> discount = due ? readNumber(m_discount) : std::nullopt;
    const std::optional<Decimal> received = discount ? readNumber(m_received) : std::nullopt;
    const std::optional<Decimal> refund = received ? readRefund() : std::nullopt;
    if (!refund)
        return std::nullopt;
    return CheckOutFigures{*due, *discount, *received, *refund};
}

std::optional<Decimal> CheckOutAmounts::readRefund() const
{
    // Unlike the rent amounts the refund has no default: an emptied box is no figure, never a refund of 0.
    if (m_refund->text().trimmed().isEmpty()) {
        showMessage(textformat::notANumberMessage(m_refund->text()));
        m_refund->setFocus();
        return std::nullopt;
    }
    return readNumber(m_refund);
}
