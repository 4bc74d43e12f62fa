/*
 * Plain date and money arithmetic for leases, built on QDate and Decimal. Each end date is the
 * last day counted, so leaseDays counts both ends. reservedLease calls leaseEnd to find the month
 * count nearest to a reserved span. checkLeaseTerm tests the count, then the start, then the end,
 * and names the first field that fails.
 */
#include "billing/lease.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

namespace billing {

namespace {

// The free functions have no class of their own, so texts are translated in the "billing::Lease"
// context.
QString tr(const char *text)
{
    return QCoreApplication::translate("billing::Lease", text);
}

} // namespace

QDate leaseEnd(const QDate &start, int count, LeaseUnit unit)
{
    if (!start.isValid() || count < 1)
        return {};
    // addMonths keeps the day where the target month has it and takes the month's last day otherwise.
    const QDate dayAfterEnd = unit == LeaseUnit::ByMonth ? start.addMonths(count) : start.addDays(count);
    // Example: 1 month from the 15th gives the 15th of the next month, minus one day the 14th. 3
    // days from the 10th give the 13th, minus one day the 12th.
    return dayAfterEnd.addDays(-1);
}

int leaseDays(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    // The +1 counts both ends: a lease that starts and ends on the same day has 1 day, and an end
    // the day before the start gives 0.
    return int(start.daysTo(end) + 1);
}

QDate warningDate(const QDate &end, int warningDays)
{
    // A warningDays of 0 makes the end itself the warning date.
    return end.addDays(-qint64(warningDays));
}

QDate renewalStart(const QDate &currentEnd)
{
    return currentEnd.addDays(1);
}

std::optional<ProposedLease> reservedLease(const QDate &reservedStart, const QDate &reservedEnd, const QDate &today)
{
    // A reservation that ends today still gives a one-day lease.
    if (!reservedStart.isValid() || !reservedEnd.isValid() || reservedEnd < reservedStart || reservedEnd < today)
        return std::nullopt;
    // months starts at 1 and is overwritten by the loop, which always runs at least once.
    ProposedLease lease{std::max(reservedStart, today), reservedEnd, 1};
    // A stay from the 18th to the 18th is as near to whole months as one to the 17th: the nearer count wins, the
    // smaller one on a tie.
    const int roughMonths = (lease.end.year() - lease.start.year()) * 12 + lease.end.month() - lease.start.month();
    qint64 bestDistance = -1;
    // With roughMonths 0 or below, the bounds collapse to 1 and only one month is tried.
    for (int months = std::max(1, roughMonths - 1); months <= std::max(1, roughMonths + 1); ++months) {
        const qint64 distance = std::abs(leaseEnd(lease.start, months, LeaseUnit::ByMonth).daysTo(lease.end));
        // The strict < over ascending counts keeps the smaller count on a tie.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            lease.months = months;
        }
    }
    return lease;
}

RentBasis rentBasis(bool byMonth, int count, int termDays, const Decimal &monthlyPrice, const Decimal &dailyPrice)
{
    // By month, count becomes the quantity and termDays is ignored. By day, termDays is the
    // quantity and count is ignored.
    if (byMonth)
        return {monthlyPrice, Decimal(count)};
    return {dailyPrice, Decimal(termDays)};
}

std::optional<Decimal> rentDue(const RentBasis &basis)
{
    return basis.unitPrice * basis.quantity;
}

std::optional<Decimal> amountReceived(const Decimal &due, const Decimal &discount)
{
    return due - discount;
}

std::optional<Decimal> checkOutTotal(const Decimal &rentReceived, const Decimal &depositRefund)
{
    return rentReceived - depositRefund;
}

std::optional<Refusal> checkLeaseTerm(const QDate &start, const QDate &end, int count)
{
    // The count is tested first, so a bad count is reported even when the dates are also wrong.
    if (count < 1)
        return Refusal{QStringLiteral("yfsl"), tr("月份数量不能小于1！")};
    if (!start.isValid())
        return Refusal{QStringLiteral("ksrq"), tr("合同起始日期不是有效的日期！")};
    if (!end.isValid())
        return Refusal{QStringLiteral("dqrq"), tr("合同到期日期不是有效的日期！")};
    if (end < start)
        return Refusal{QStringLiteral("dqrq"), tr("合同到期日期不能早于合同起始日期！")};
    return std::nullopt;
}

} // namespace billing
