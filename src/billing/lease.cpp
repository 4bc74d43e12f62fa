#include "billing/lease.h"

#include <QCoreApplication>

namespace billing {

namespace {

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
    return dayAfterEnd.addDays(-1);
}

int leaseDays(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    return int(start.daysTo(end) + 1);
}

QDate warningDate(const QDate &end, int warningDays)
{
    return end.addDays(-qint64(warningDays));
}

QDate renewalStart(const QDate &currentEnd)
{
    return currentEnd.addDays(1);
}

RentBasis rentBasis(bool byMonth, int count, int termDays, const Decimal &monthlyPrice, const Decimal &dailyPrice)
{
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
