#pragma once

#include "data/decimal.h"

#include <QCoreApplication>
#include <QString>
#include <optional>

class LeaseGrid;
class QLineEdit;

// The captions of the two meter readings of a lease: as they stand when it starts, or now.
struct MeterCaptions
{
    QString electricity, water;
};

// The rent and readings as a save reads them from the rows, every field converted.
struct RentAmounts
{
    Decimal due, discount, received;
    Decimal electricity, water;
};

// The lower rows of rent-out and renewal: "应收租金", "折扣金额" and "实收金额" (the amount received follows the
// rent due less the discount whenever either changes), the two meter readings the lease starts from, and
// "单据备注". Enter after the end date comes to the rent due.
class RentRows
{
    Q_DECLARE_TR_FUNCTIONS(RentRows)
public:
    RentRows(LeaseGrid &grid, const MeterCaptions &meters);
    RentRows(const RentRows &) = delete;
    RentRows &operator=(const RentRows &) = delete;

    QLineEdit *due() const { return m_due; }

    // The readings of the room's last settled meter lines of the year or before; 0 without any.
    void fillStartingReadings(const QString &fjbh);
    // Rent due, discount, received and the two readings, in that order; nothing after the operator was told which
    // text is no number.
    std::optional<RentAmounts> read() const;

private:
    QLineEdit *m_due = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_received = nullptr;
    QLineEdit *m_electricity = nullptr;
    QLineEdit *m_water = nullptr;
};
