#pragma once

#include "data/decimal.h"
#include "data/refusal.h"

#include <QDate>
#include <optional>

// Lease dates and rent, shared by rent-out, renewal and check-out.
namespace billing {

enum class LeaseUnit { ByMonth, ByDay };

// The last day of a lease of `count` months or days from `start`. By month: the same day `count` months on
// (the month's last day where that day is missing), minus one day. By day: `count - 1` days on. Invalid for an
// invalid start or a count below 1.
QDate leaseEnd(const QDate &start, int count, LeaseUnit unit);

// The days from start to end, both counted; 0 when either date is invalid, below 1 when end comes before start.
int leaseDays(const QDate &start, const QDate &end);

// From this day on the lease counts as expiring: `warningDays` (the room's bjts) before its end.
QDate warningDate(const QDate &end, int warningDays);

// A renewal starts the day after the current lease ends.
QDate renewalStart(const QDate &currentEnd);

// The lease a reservation proposes when its guest comes to let the room: the reserved start (today when it has
// passed) and end, with the whole months nearest to that span as the count (at least 1). Nothing when the
// reservation has ended before today or its dates make no period.
struct ProposedLease
{
    QDate start, end;
    int months = 1;

    bool operator==(const ProposedLease &) const = default;
};
std::optional<ProposedLease> reservedLease(const QDate &reservedStart, const QDate &reservedEnd, const QDate &today);

// What the rent line charges: by month the period count at the monthly price, otherwise the term days at the
// daily price. The rent due is their product.
struct RentBasis
{
    Decimal unitPrice;
    Decimal quantity;
};

RentBasis rentBasis(bool byMonth, int count, int termDays, const Decimal &monthlyPrice, const Decimal &dailyPrice);
// Nothing when the product leaves the range of Decimal.
std::optional<Decimal> rentDue(const RentBasis &basis);

std::optional<Decimal> amountReceived(const Decimal &due, const Decimal &discount);
// What a check-out takes in all: the rent received less the deposit handed back.
std::optional<Decimal> checkOutTotal(const Decimal &rentReceived, const Decimal &depositRefund);

// Refuses a count below 1, an invalid start or end, and an end before the start; fields are named by the
// columns they edit: yfsl, ksrq, dqrq.
std::optional<Refusal> checkLeaseTerm(const QDate &start, const QDate &end, int count);

} // namespace billing
