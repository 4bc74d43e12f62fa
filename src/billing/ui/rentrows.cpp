/*
 * Builds the lower lease rows on the grid: three amounts in row 4, the two readings in row 5 and
 * the remarks in row 6. The received amount is kept live as due less discount.
 * fillStartingReadings fills both readings from the room's lease facts for the current year, and
 * read converts the five fields in order.
 */
#include "billing/ui/rentrows.h"

#include "app/databaseconnections.h"
#include "billing/leasefacts.h"
#include "billing/roomcharges.h"
#include "billing/ui/leasegrid.h"
#include "billing/ui/livecomputation.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QLineEdit>

RentRows::RentRows(LeaseGrid &grid, const MeterCaptions &meters)
{
    m_due = grid.addAmountBox(QStringLiteral("ysfje"), tr("应收租金"), 4, 0, NumericKeys::Decimal);
    m_discount = grid.addAmountBox(QStringLiteral("zkje"), tr("折扣金额"), 4, 2, NumericKeys::Decimal);
    m_received = grid.addAmountBox(QStringLiteral("ssje"), tr("实收金额"), 4, 4, NumericKeys::Decimal);
    m_electricity = grid.addBox(QStringLiteral("dbds"), meters.electricity, 5, 0);
    m_water = grid.addBox(QStringLiteral("sbds"), meters.water, 5, 2);
    grid.addRemarks(6);
    // Whenever due or discount changes, received becomes their difference: due 1200 with discount
    // 200 gives 1000.
    computeOnChange({m_due, m_discount}, m_due, m_discount, Operation::Difference, m_received);
    // Enter on the end date then moves to the rent due rather than the next field in the grid
    // order.
    grid.fields().field<DateField>(QStringLiteral("dqrq"))->setNextField(m_due);
}

void RentRows::fillStartingReadings(const QString &fjbh)
{
    const billing::LeaseFacts facts(databaseConnections()->adoacccon(), fjbh);
    const int year = Clock::current().today().year();
    for (const auto &[box, kind] :
         {std::pair(m_electricity, billing::Electricity), std::pair(m_water, billing::Water)}) {
        QString error;
        const std::optional<Decimal> reading = facts.startingReading(kind, year, &error);
        // The error is shown, but the box is still set: a missing reading leaves it empty.
        if (!error.isEmpty())
            showMessage(error);
        box->setText(reading ? reading->toString() : QString());
    }
}

std::optional<RentAmounts> RentRows::read() const
{
    const std::optional<Decimal> due = readNumber(m_due);
    // Each field is read only if the one before converted, so the first text that is no number
    // ends the read and the later fields are never converted.
    const std::optional<Decimal> discount = due ? readNumber(m_discount) : std::nullopt;
    const std::optional<Decimal> received = discount ? readNumber(m_received) : std::nullopt;
    const std::optional<Decimal> electricity = received ? readNumber(m_electricity) : std::nullopt;
    const std::optional<Decimal> water = electricity ? readNumber(m_water) : std::nullopt;
    if (!water)
        return std::nullopt;
    return RentAmounts{*due, *discount, *received, *electricity, *water};
}
