/*
 * Checks the rental report queries against the seeded rental data, with each case run once on
 * SQLite and once on PostgreSQL. Each test function opens a fresh scratch database, seeds it,
 * builds a query from RentalQueries or MeterFilter and reduces the result rows to strings with
 * reportrows::rows. Those strings are compared in the order the query returns them. cleanup runs
 * after every data row and releases the connection and the scratch database, so no case sees
 * another's data. The meter cases also read the total statement through readSums and append that
 * sum as the last expected string.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "rentaldata.h"
#include "reports/meterquery.h"
#include "reports/querytotals.h"
#include "reports/rentalqueries.h"

#include <QtTest>

using namespace reports;

// The rooms by state, the rental history and the settled meter lines: the prefix match on room number (or name),
// the state and reservation, the tenant, the period, a stable order and the total received exact to the fen.
class TestRentalQueries : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("rentalqueries"); }

    // Owned by the test object; created anew by each open call and deleted in cleanup, so at most
    // one scratch database lives at a time.
    testdb::ScratchDatabase *m_scratch = nullptr;
    QSqlDatabase m_db;

    // Succeeds only when the named connection opened and the rental seed went in; the seed's error
    // text is dropped, so a failure shows up as a failed QVERIFY(open(...)).
    bool open(Engine engine)
    {
        m_scratch = new testdb::ScratchDatabase(engine);
        m_db = m_scratch->open(connection());
        QString error;
        return m_db.isOpen() && rentaldata::seed(m_db, &error);
    }

private slots:
    // m_db is emptied first so this object holds no handle on the connection while closeConnection
    // removes it; the scratch database is deleted only after that.
    void cleanup()
    {
        m_db = QSqlDatabase();
        closeConnection(connection());
        delete m_scratch;
        m_scratch = nullptr;
    }

    void situation_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("expected");
        // Every case is added twice, with its row name prefixed by the engine, so both SQL
        // dialects must give identical strings.
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: every let room", name) << engine << QString() << "已租" << QStringList{"A1", "C4"};
            // The prefix "A" also brings in B2, so a room matches when either its number or its
            // name begins with the typed text; the expected order is the query's own, not
            // alphabetical.
            QTest::addRow("%s: free, number or name begins", name) << engine << "A"
                                                                   << "空闲" << QStringList{"B2", "A3", "A%5"};
            // "A%" matches A%5 but not A3, so a typed percent sign is matched literally rather
            // than as a LIKE wildcard.
            QTest::addRow("%s: percent typed is plain", name) << engine << "A%"
                                                              << "空闲" << QStringList{"A%5"};
            QTest::addRow("%s: by name", name) << engine << "东区"
                                               << "已租" << QStringList{"A1"};
            // The reservation state picks rooms by reservation, whatever their letting state; the
            // next row shows that unknown state text gives the same list.
            QTest::addRow("%s: reserved whatever the state", name)
                << engine << QString() << "预定" << QStringList{"B2", "C4"};
            QTest::addRow("%s: any other text lists the reserved", name)
                << engine << QString() << "别的" << QStringList{"B2", "C4"};
        }
    }

    void situation()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, room);
        QFETCH(QString, state);
        QFETCH(QStringList, expected);
        QVERIFY(open(engine));
        // With the single field fjbh, each result row becomes just its room number.
        QCOMPARE(reportrows::rows(m_db, RentalQueries::situation(room, state), {"fjbh"}), expected);
    }

    void history_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<QStringList>("expected");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: all, by room and start", name)
                << engine << QString() << QString()
                << QStringList{"A1|2024-01-01|张三", "A1|2024-05-01|张三", "A3|2024-02-01|王五", "B2|2024-03-01|李四"};
            // Lower-case "a" still finds A1, so the room prefix match ignores case here.
            QTest::addRow("%s: room and tenant", name)
                << engine << "a"
                << "张三" << QStringList{"A1|2024-01-01|张三", "A1|2024-05-01|张三"};
            // The room name 东区 finds A1 in situation but nothing here: history matches the prefix
            // against room numbers only.
            QTest::addRow("%s: a name matches no number", name) << engine << "东区" << QString() << QStringList{};
            QTest::addRow("%s: a tenant who never rented", name) << engine << QString() << "赵六" << QStringList{};
        }
    }

    void history()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, room);
        QFETCH(QString, tenant);
        QFETCH(QStringList, expected);
        QVERIFY(open(engine));
        QCOMPARE(reportrows::rows(m_db, RentalQueries::history(room, tenant), {"fjbh", "ksrq", "fkxm"}), expected);
    }

    void meterLines_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<int>("year"); // -1: no condition
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("water");
        QTest::addColumn<QStringList>("expected");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // The expected list holds the matching lines first, and then the total as its last
            // entry.
            QTest::addRow("%s: this month of every room", name)
                << engine << QString() << QString() << 2024 << 7 << false << QStringList{"A1|2024|7|12.34", "12.34"};
            QTest::addRow("%s: no filter, by room and period", name)
                << engine << QString() << QString() << -1 << -1 << false
                << QStringList{"A1|2023|7|0.01", "A1|2024|7|12.34", "A3|0|0|1.11", "B2|2024|3|100.1", "113.56"};
            QTest::addRow("%s: a month of every year", name)
                << engine << QString() << QString() << -1 << 3 << false << QStringList{"B2|2024|3|100.1", "100.1"};
            QTest::addRow("%s: no period", name)
                << engine << QString() << QString() << 0 << 0 << false << QStringList{"A3|0|0|1.11", "1.11"};
            // The water flag switches to a separate set of lines; here only A1's 8.8 qualifies.
            QTest::addRow("%s: water", name)
                << engine << QString() << QString() << -1 << -1 << true << QStringList{"A1|2024|7|8.8", "8.8"};
            QTest::addRow("%s: tenant and room", name)
                << engine << "a1"
                << "张三" << -1 << -1 << false << QStringList{"A1|2023|7|0.01", "A1|2024|7|12.34", "12.35"};
            QTest::addRow("%s: nothing", name)
                << engine << QString() << "李四" << 2023 << -1 << false << QStringList{"0"};
        }
    }

    void meterLines()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, room);
        QFETCH(QString, tenant);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, water);
        QFETCH(QStringList, expected);
        QVERIFY(open(engine));
        // Fields in declaration order: room, tenant, year, month, water; year and month start
        // unset.
        MeterFilter filter{room, tenant, std::nullopt, std::nullopt, water};
        if (year >= 0)
            filter.year = year;
        if (month >= 0)
            filter.month = month;
        QStringList found = reportrows::rows(m_db, filter.lines(), {"fjbh", "nf", "yf", "ssje"});
        QString error;
        // The total statement's single column is read under the name expr1001; an empty optional
        // fails the test with the error text.
        const auto total = readSums(m_db, filter.total(), {QStringLiteral("expr1001")}, &error);
        QVERIFY2(total, qPrintable(error));
        // Appending the total lets the lines and the sum be checked with one comparison.
        found << total->constFirst().toString();
        QCOMPARE(found, expected);
    }
};

LANTING_TEST(TestRentalQueries)
#include "tst_rentalqueries.moc"
