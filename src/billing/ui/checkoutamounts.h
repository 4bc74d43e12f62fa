#pragma once

#include "data/decimal.h"

#include <QObject>
#include <optional>

class LeaseGrid;
class QLineEdit;

// The figures of a check-out as its save reads them, every field converted.
struct CheckOutFigures
{
    Decimal due, discount, received, refund;
};

// The lower rows of the check-out window: "应收租金", "折扣金额" and "实收租金金额" (digits, ".", "-" and Escape),
// "应退还押金", "合计实收金额" with "计算合计实收金额", and "单据备注". A change of the rent due or the discount
// gives the rent received and the total anew, unless the rent due is negative (the operator fills the rent received
// by hand then); a change of the rent due also defaults an empty discount to 0.
class CheckOutAmounts : public QObject
{
    Q_OBJECT
public:
    explicit CheckOutAmounts(LeaseGrid &grid);

    QLineEdit *due() const { return m_due; }

    // The deposit proposed for refund; the total starts as its negative.
    void showRefund(const std::optional<Decimal> &refund);
    // "计算合计实收金额": empty amounts become 0, then the rent received and the total.
    void computeTotal();
    // Rent due, discount, rent received and refund, in that order; nothing after the operator was told which text
    // is no number. An empty refund is no number.
    std::optional<CheckOutFigures> read() const;

private:
    std::optional<Decimal> readRefund() const;
    void rentChanged(bool defaultDiscount);
    void fillReceivedAndTotal();

    QLineEdit *m_due = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_received = nullptr;
    QLineEdit *m_refund = nullptr;
    QLineEdit *m_total = nullptr;
};
