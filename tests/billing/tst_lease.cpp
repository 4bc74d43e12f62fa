/*
 * Tests the billing code's lease arithmetic: lease end dates and inclusive day counts, warning and
 * renewal dates, rent basis and dues in exact decimals, received and check-out amounts, the lease
 * proposed from a reservation, and the refusals of a lease term. A month lease ends the day before
 * the same date count months later, clamped to the month's last day when that date does not exist.
 * Besides fixed rows, a seeded random run compares leaseEnd and leaseDays against std::chrono.
 * Absent results print as "nothing" or "none", so they compare as strings.
 */
#include "billing/lease.h"
#include "common/testregistry.h"

#include <QRandomGenerator>
#include <QtTest>
#include <chrono>

using billing::LeaseUnit;

// Registering LeaseUnit as a metatype lets it be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(LeaseUnit)

namespace {

// Renders an optional amount as its exact decimal text, or "nothing" when there is no value, as
// for a result out of range.
QString shown(const std::optional<Decimal> &value)
{
    return value ? value->toExactString() : QStringLiteral("nothing");
}

Decimal number(const char *text)
{
    // value() assumes the text parses, so this is used only with literal amounts.
    return Decimal::parse(QString::fromLatin1(text)).value();
}

// The lease end by the standard library's calendar, as an independent reckoning.
QDate calendarLeaseEnd(const QDate &start, int count, LeaseUnit unit)
{
    using namespace std::chrono;
    const year_month_day first{year(start.year()), month(unsigned(start.month())), day(unsigned(start.day()))};
    sys_days dayAfterEnd;
    // By day, the day after the end is count days on, so 30 days from 2014-03-01 end on
    // 2014-03-30.
    if (unit == LeaseUnit::ByDay) {
        dayAfterEnd = sys_days(first) + days(count);
    } else {
        // Adding months keeps the day, which may not exist. 2014-01-31 plus one month is
        // 2014-02-31, which is not ok(), so it is clamped to 2014-02-28 and the lease ends
        // 2014-02-27. From 2016-01-31 the clamp gives 2016-02-29 and the lease ends 2016-02-28.
        const year_month_day moved = first + months(count);
        dayAfterEnd = moved.ok() ? sys_days(moved) : sys_days(year_month_day_last(moved.year(), moved.month() / last));
    }
    // Stepping back one day makes the end inclusive.
    const year_month_day end{dayAfterEnd - days(1)};
    return QDate(int(end.year()), int(unsigned(end.month())), int(unsigned(end.day())));
}

int calendarDays(const QDate &start, const QDate &end)
{
    using namespace std::chrono;
    const auto toDays = [](const QDate &date) {
        return sys_days(year_month_day{year(date.year()), month(unsigned(date.month())), day(unsigned(date.day()))});
    };
    // The +1 counts both ends: 2014-03-01 to itself is 1 day, and to 2014-03-30 is 30 days.
    return int((toDays(end) - toDays(start)).count()) + 1;
}

} // namespace

class TestLease : public QObject
{
    Q_OBJECT

private slots:
    void leaseEndAndDays_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<LeaseUnit>("unit");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("days");

        const auto row = [](const char *name, QDate start, int count, LeaseUnit unit, QDate end, int days) {
            QTest::newRow(name) << start << count << unit << end << days;
        };
        // Expected days are the inclusive count from start to end, e.g. 2014-01-31 to 2014-02-27
        // is 28.
        row("jan 31 + 1 month", {2014, 1, 31}, 1, LeaseUnit::ByMonth, {2014, 2, 27}, 28);
        row("jan 31 + 1 month, leap year", {2016, 1, 31}, 1, LeaseUnit::ByMonth, {2016, 2, 28}, 29);
        row("jan 29 + 1 month, leap year", {2016, 1, 29}, 1, LeaseUnit::ByMonth, {2016, 2, 28}, 31);
        // 2017-02-29 does not exist, so it is clamped to Feb 28 and the lease ends Feb 27, 365
        // days in all.
        row("feb 29 + 12 months", {2016, 2, 29}, 12, LeaseUnit::ByMonth, {2017, 2, 27}, 365);
        row("feb 28 + 1 month", {2014, 2, 28}, 1, LeaseUnit::ByMonth, {2014, 3, 27}, 28);
        row("mar 31 + 1 month", {2014, 3, 31}, 1, LeaseUnit::ByMonth, {2014, 4, 29}, 30);
        row("apr 1 + 1 month", {2014, 4, 1}, 1, LeaseUnit::ByMonth, {2014, 4, 30}, 30);
        row("mar 1 + 12 months", {2014, 3, 1}, 12, LeaseUnit::ByMonth, {2015, 2, 28}, 365);
        row("dec into jan", {2014, 12, 15}, 1, LeaseUnit::ByMonth, {2015, 1, 14}, 31);
        row("dec 31 + 2 months", {2014, 12, 31}, 2, LeaseUnit::ByMonth, {2015, 2, 27}, 59);
        row("24 months", {2014, 1, 1}, 24, LeaseUnit::ByMonth, {2015, 12, 31}, 730);
        row("30 days", {2014, 3, 1}, 30, LeaseUnit::ByDay, {2014, 3, 30}, 30);
        row("1 day", {2014, 3, 1}, 1, LeaseUnit::ByDay, {2014, 3, 1}, 1);
        row("days over feb 29", {2016, 2, 28}, 3, LeaseUnit::ByDay, {2016, 3, 1}, 3);
        row("90 days into the new year", {2014, 12, 1}, 90, LeaseUnit::ByDay, {2015, 2, 28}, 90);
    }

    void leaseEndAndDays()
    {
        QFETCH(QDate, start);
        QFETCH(int, count);
        QFETCH(LeaseUnit, unit);
        QFETCH(QDate, end);
        QFETCH(int, days);

        QCOMPARE(billing::leaseEnd(start, count, unit), end);
        QCOMPARE(billing::leaseDays(start, end), days);
    }

    void leaseEndAgreesWithTheCalendar()
    {
        // A fixed seed draws the same 20000 cases on every run, so a failure reproduces.
        QRandomGenerator random(20140131);
        const QDate first(1996, 1, 1);
        for (int i = 0; i < 20000; ++i) {
            // Starts fall within 14600 days from 1996-01-01, and counts run from 1 to 24 months or
            // 1 to 90 days.
            const QDate start = first.addDays(random.bounded(365 * 40));
            const LeaseUnit unit = random.bounded(2) ? LeaseUnit::ByMonth : LeaseUnit::ByDay;
            const int count = 1 + random.bounded(unit == LeaseUnit::ByMonth ? 24 : 90);
            const QDate end = billing::leaseEnd(start, count, unit);
            const QDate expected = calendarLeaseEnd(start, count, unit);
            // Both the end and the day count must match; the first mismatch fails with its case
            // spelled out.
            if (end != expected || billing::leaseDays(start, end) != calendarDays(start, expected))
                QFAIL(qPrintable(QStringLiteral("%1 + %2 %3: %4, expected %5")
                                     .arg(start.toString(Qt::ISODate))
                                     .arg(count)
                                     .arg(unit == LeaseUnit::ByMonth ? "months" : "days")
                                     .arg(end.toString(Qt::ISODate), expected.toString(Qt::ISODate))));
        }
    }

    void noLeaseEndWithoutAStartOrACount()
    {
        // A missing start or a count of zero or less gives an invalid date; leaseDays gives 0 for
        // an invalid start or an end before the start.
        QVERIFY(!billing::leaseEnd(QDate(), 1, LeaseUnit::ByMonth).isValid());
        QVERIFY(!billing::leaseEnd(QDate(2014, 3, 1), 0, LeaseUnit::ByMonth).isValid());
        QVERIFY(!billing::leaseEnd(QDate(2014, 3, 1), -3, LeaseUnit::ByDay).isValid());
        QCOMPARE(billing::leaseDays(QDate(), QDate(2014, 3, 1)), 0);
        QCOMPARE(billing::leaseDays(QDate(2014, 3, 2), QDate(2014, 3, 1)), 0);
    }

    void warningAndRenewalDates()
    {
        // warningDate counts back the given days: 31 days before 2014-03-01 pass through a 28-day
        // February to 2014-01-29, and 0 days leaves the date as it is.
        QCOMPARE(billing::warningDate(QDate(2014, 3, 31), 7), QDate(2014, 3, 24));
        QCOMPARE(billing::warningDate(QDate(2014, 3, 1), 31), QDate(2014, 1, 29));
        QCOMPARE(billing::warningDate(QDate(2014, 3, 31), 0), QDate(2014, 3, 31));
        // renewalStart is the day after the end, whether that crosses a year end or lands on Feb
        // 29 of a leap year.
        QCOMPARE(billing::renewalStart(QDate(2014, 3, 31)), QDate(2014, 4, 1));
        QCOMPARE(billing::renewalStart(QDate(2014, 12, 31)), QDate(2015, 1, 1));
        QCOMPARE(billing::renewalStart(QDate(2016, 2, 28)), QDate(2016, 2, 29));
    }

    // By month, rentBasis takes the monthly price as unit price and the month count as quantity.
    // By day, it takes the daily price and the term days. The other price is ignored either way,
    // and the due is unit price times quantity.
    void rent_data()
    {
        QTest::addColumn<bool>("byMonth");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("termDays");
        QTest::addColumn<QString>("monthlyPrice");
        QTest::addColumn<QString>("dailyPrice");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("due");

        QTest::newRow("by month") << true << 3 << 90 << "1200"
                                  << "50"
                                  << "1200"
                                  << "3"
                                  << "3600";
        // 85.5 × 28 = 2394.
        QTest::newRow("by day") << false << 1 << 28 << "1200"
                                << "85.5"
                                << "85.5"
                                << "28"
                                << "2394";
        // 0.1 × 3 is exactly 0.3 in decimals, and 0.000007 × 30 keeps every digit as 0.00021.
        QTest::newRow("0.1 x 3 months") << true << 3 << 92 << "0.1"
                                        << "7"
                                        << "0.1"
                                        << "3"
                                        << "0.3";
        QTest::newRow("0.1 x 3 days") << false << 1 << 3 << "1200"
                                      << "0.1"
                                      << "0.1"
                                      << "3"
                                      << "0.3";
        QTest::newRow("millionths") << false << 1 << 30 << "0"
                                    << "0.000007"
                                    << "0.000007"
                                    << "30"
                                    << "0.00021";
        QTest::newRow("free room") << true << 12 << 365 << "0"
                                   << "0"
                                   << "0"
                                   << "12"
                                   << "0";
        // 1000000000000 × 24 gives no due at all, which shown() prints as "nothing".
        QTest::newRow("out of range") << true << 24 << 730 << "1000000000000"
                                      << "1"
                                      << "1000000000000"
                                      << "24"
                                      << "nothing";
    }

    void rent()
    {
        QFETCH(bool, byMonth);
        QFETCH(int, count);
        QFETCH(int, termDays);
        QFETCH(QString, monthlyPrice);
        QFETCH(QString, dailyPrice);
        QFETCH(QString, unitPrice);
        QFETCH(QString, quantity);
        QFETCH(QString, due);

        const billing::RentBasis basis =
            billing::rentBasis(byMonth, count, termDays, *Decimal::parse(monthlyPrice), *Decimal::parse(dailyPrice));
        QCOMPARE(basis.unitPrice.toExactString(), unitPrice);
        QCOMPARE(basis.quantity.toExactString(), quantity);
        QCOMPARE(shown(billing::rentDue(basis)), due);
    }

    void amountsReceived()
    {
        // amountReceived subtracts the second amount from the first: 3600 − 100 = 3500 and 100 −
        // 120.5 = −20.5, while −9000000000000 − 1000000000000 has no result. checkOutTotal also
        // subtracts, so 800 − 500 = 300.
        QCOMPARE(shown(billing::amountReceived(number("3600"), number("100"))), QStringLiteral("3500"));
        QCOMPARE(shown(billing::amountReceived(number("0.3"), number("0.1"))), QStringLiteral("0.2"));
        QCOMPARE(shown(billing::amountReceived(number("100"), number("120.5"))), QStringLiteral("-20.5"));
        QCOMPARE(shown(billing::amountReceived(number("-9000000000000"), number("1000000000000"))),
                 QStringLiteral("nothing"));
        QCOMPARE(shown(billing::checkOutTotal(number("800"), number("500"))), QStringLiteral("300"));
        QCOMPARE(shown(billing::checkOutTotal(number("0"), number("500"))), QStringLiteral("-500"));
    }

    // The reserved period as the reserved guest's lease: whole months nearest to its span, a start already passed
    // moved to today, nothing for a reservation over or without a period. Today is 6 May 2024.
    void reservedLease_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("lease"); // start|end|months, or "none"
        // In every row the expected end is the reservation's own end; only the start may move, and
        // the months are counted.
        QTest::newRow("three months to the day")
            << QDate(2026, 12, 18) << QDate(2027, 3, 18) << "2026-12-18|2027-03-18|3";
        QTest::newRow("three whole months") << QDate(2024, 6, 1) << QDate(2024, 8, 31) << "2024-06-01|2024-08-31|3";
        QTest::newRow("a day short of two months")
            << QDate(2024, 6, 1) << QDate(2024, 7, 30) << "2024-06-01|2024-07-30|2";
        // A span shorter than a month still gives 1 month, as does one that starts and ends today.
        QTest::newRow("ten days") << QDate(2024, 5, 10) << QDate(2024, 5, 19) << "2024-05-10|2024-05-19|1";
        QTest::newRow("a month and a half, the nearer")
            << QDate(2024, 6, 1) << QDate(2024, 7, 15) << "2024-06-01|2024-07-15|1";
        // 2025-01-01 to 2025-02-14 is as near to one month as to two, and the smaller count is
        // taken.
        QTest::newRow("half way, the smaller") << QDate(2025, 1, 1) << QDate(2025, 2, 14) << "2025-01-01|2025-02-14|1";
        QTest::newRow("two years and a quarter")
            << QDate(2024, 6, 1) << QDate(2026, 8, 31) << "2024-06-01|2026-08-31|27";
        QTest::newRow("starting today") << QDate(2024, 5, 6) << QDate(2024, 6, 5) << "2024-05-06|2024-06-05|1";
        // Moved to today, 2024-05-06 to 2024-06-30 is nearer to two months than to one.
        QTest::newRow("start passed") << QDate(2024, 5, 1) << QDate(2024, 6, 30) << "2024-05-06|2024-06-30|2";
        QTest::newRow("ending today") << QDate(2024, 4, 1) << QDate(2024, 5, 6) << "2024-05-06|2024-05-06|1";
        // An end before today means the reservation is over.
        QTest::newRow("over") << QDate(2024, 4, 1) << QDate(2024, 5, 5) << "none";
        QTest::newRow("end before start") << QDate(2024, 7, 1) << QDate(2024, 6, 1) << "none";
        QTest::newRow("no start") << QDate() << QDate(2024, 6, 1) << "none";
        QTest::newRow("no end") << QDate(2024, 6, 1) << QDate() << "none";
    }
    void reservedLease()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, lease);
        const std::optional<billing::ProposedLease> proposed = billing::reservedLease(start, end, QDate(2024, 5, 6));
        const QString shown = proposed
                                  ? QStringList{proposed->start.toString(Qt::ISODate),
                                                proposed->end.toString(Qt::ISODate), QString::number(proposed->months)}
                                        .join(u'|')
                                  : QStringLiteral("none");
        // The proposal is joined as start|end|months so it compares as one string.
        QCOMPARE(shown, lease);
    }

    void leaseTermChecks_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");

        // An empty field and message mean the row expects no refusal.
        const QDate march1(2014, 3, 1);
        const QDate march31(2014, 3, 31);
        QTest::newRow("a month") << march1 << march31 << 1 << QString() << QString();
        QTest::newRow("one day") << march1 << march1 << 1 << QString() << QString();
        QTest::newRow("end before start") << march31 << march1 << 1 << "dqrq"
                                          << "合同到期日期不能早于合同起始日期！";
        QTest::newRow("end a day early") << march1 << march1.addDays(-1) << 1 << "dqrq"
                                         << "合同到期日期不能早于合同起始日期！";
        QTest::newRow("count 0") << march1 << march31 << 0 << "yfsl"
                                 << "月份数量不能小于1！";
        QTest::newRow("negative count") << march1 << march31 << -2 << "yfsl"
                                        << "月份数量不能小于1！";
        // With both a zero count and an end before the start, the count refusal wins, so the count
        // is checked before the order of the dates.
        QTest::newRow("count before dates") << march31 << march1 << 0 << "yfsl"
                                            << "月份数量不能小于1！";
        QTest::newRow("no start") << QDate() << march31 << 1 << "ksrq"
                                  << "合同起始日期不是有效的日期！";
        QTest::newRow("no end") << march1 << QDate() << 1 << "dqrq"
                                << "合同到期日期不是有效的日期！";
    }

    void leaseTermChecks()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, count);
        QFETCH(QString, field);
        QFETCH(QString, message);

        const std::optional<Refusal> refusal = billing::checkLeaseTerm(start, end, count);
        // A refusal is expected exactly when the row names a field.
        QCOMPARE(refusal.has_value(), !field.isEmpty());
        if (refusal) {
            QCOMPARE(refusal->field, field);
            QCOMPARE(refusal->message, message);
        }
    }
};

LANTING_TEST(TestLease)
#include "tst_lease.moc"
