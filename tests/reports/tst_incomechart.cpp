/*
 * Checks monthlyFigures over the twelve months that end at the seed's today, on both engines. The
 * charge seed supplies the settled documents that make up each month's income. seedRooms adds four
 * rooms and leases that cross month ends or fall before the window. A room counts as let in every
 * month its lease touches, but only once per month.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "reports/chargeseed.h"
#include "reports/incomechart.h"

#include <QtTest>

// The figures of the charts: the income of each month from the documents settled in it, first and last day
// included, and the rooms let in it, each room once however many leases it had.
class TestIncomeChart : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("incomechart"); }

    static bool seedRooms(const QSqlDatabase &db, QString *error)
    {
        for (const char *room : {"A101", "B201", "C301", "D401"}) {
            if (!execute(db, QStringLiteral("insert into zf_fjb(fjbh, fjzt) values(:fjbh, '空闲')"),
                         {{QStringLiteral("fjbh"), QString::fromLatin1(room)}}, error))
                return false;
        }
        // A101 has two leases touching December 2026 and counts once there. C301 runs from October
        // 31 to November 1 and counts in both months. D401 ends before January 2026 and counts
        // nowhere.
        const QList<std::tuple<const char *, const char *, const char *>> leases = {
            {"A101", "2026-11-15", "2026-12-14"}, {"A101", "2026-12-15", "2027-01-14"},
            {"B201", "2026-01-01", "2026-01-31"}, {"C301", "2026-10-31", "2026-11-01"},
            {"D401", "2025-12-01", "2025-12-31"}, // before the twelve months
        };
        for (const auto &[room, start, end] : leases) {
            if (!execute(db, QStringLiteral("insert into zf_fjczbakb(fjbh, ksrq, dqrq) values(:fjbh, :ksrq, :dqrq)"),
                         {{QStringLiteral("fjbh"), QString::fromLatin1(room)},
                          {QStringLiteral("ksrq"), chargeseed::day(start)},
                          {QStringLiteral("dqrq"), chargeseed::day(end)}},
                         error))
                return false;
        }
        return true;
    }

private slots:
    void cleanup() { closeConnection(connection()); }

    void lastTwelveMonths_data() { testdb::addEngineRows(); }

    void lastTwelveMonths()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(chargeseed::seed(db, &error) && seedRooms(db, &error), qPrintable(error));

        const auto figures = reports::monthlyFigures(db, chargeseed::today(), 12, &error);
        QVERIFY2(figures, qPrintable(error));
        QCOMPARE(figures->size(), 12);
        // The twelve entries are keyed by the first day of each month, January to December 2026.
        QCOMPARE(figures->first().month, QDate(2026, 1, 1));
        QCOMPARE(figures->last().month, QDate(2026, 12, 1));
        QStringList income;
        QList<int> let;
        for (const reports::MonthFigures &month : *figures) {
            income << month.income.toString();
            let << month.letRooms;
            // All four seeded rooms count in every month, let or not.
            QCOMPARE(month.rooms, 4);
        }
        QCOMPARE(income, (QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "300.05", "33.6"}));
        // January has 1 from B201, October 1 from C301, November 2 from A101 and C301, and
        // December 1 for A101's two leases.
        QCOMPARE(let, (QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1}));
        // One let room out of four gives 25.0 for December.
        QCOMPARE(figures->last().occupancyPercent(), 25.0);
    }
};

LANTING_TEST(TestIncomeChart)
#include "tst_incomechart.moc"
