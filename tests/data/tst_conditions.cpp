/*
 * Runs a query through a Conditions filter on both SQLite and PostgreSQL and compares the rooms it
 * returns. seed() writes five dated rows into a fresh scratch database. rooms() asks Conditions
 * for the finished statement and its named parameters, binds each one and collects fjbh in date
 * order. filters() chains from, until and beginsWith with the row's values, passing invalid dates
 * and empty prefixes as they are. cleanup() closes the named connection after each row, because
 * every row opens it again.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/conditions.h"

#include <QtTest>

// A query window's conditions: both date bounds inclusive, the typed "%" and "_" plain characters, the same
// case-blind prefix match on either engine, and no condition at all when a filter is left empty.
class TestConditions : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("conditions"); }

    // Five rows around the window: one a day before `first`, three inside it, and one a day after
    // `last`. The room codes hold a literal % and _, plus a lower-case a1, so both pattern
    // characters and case are tested. Returns false on the first failed insert.
    static bool seed(const QSqlDatabase &db)
    {
        const QList<QPair<QString, QString>> rows = {
            {QStringLiteral("2026-11-30"), QStringLiteral("A1%")},   {QStringLiteral("2026-12-01"), QStringLiteral("a1x")},
            {QStringLiteral("2026-12-15"), QStringLiteral("A1_")},   {QStringLiteral("2026-12-31"), QStringLiteral("B1")},
            {QStringLiteral("2027-01-01"), QStringLiteral("A1%2")},
        };
        for (const auto &[day, room] : rows) {
            if (!execute(db, QStringLiteral("insert into zf_fjsfhzb(fjbh, jzrq, ssje) values(:fjbh, :jzrq, 1)"),
                         {{QStringLiteral("fjbh"), room}, {QStringLiteral("jzrq"), QDate::fromString(day, Qt::ISODate)}}))
                return false;
        }
        return true;
    }

    static QStringList rooms(const QSqlDatabase &db, const Conditions &conditions)
    {
        // Ordering by jzrq first gives each row a fixed place in the expected lists; iid only
        // matters for rows on the same day, and the seed has none.
        const Statement statement = conditions.statement(QStringLiteral("select fjbh from zf_fjsfhzb"),
                                                         QStringLiteral(" order by jzrq, iid"));
        Query query(db, statement.sql);
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            query.bind(it.key(), it.value());
        QStringList found;
        // A failed exec returns a single entry carrying the error text, so QCOMPARE prints the
        // driver's reason rather than an empty or partial list.
        if (!query.exec())
            return {QStringLiteral("error: ") + query.errorText()};
        while (query.next())
            found << query.text(QStringLiteral("fjbh"));
        return found;
    }

private slots:
    void cleanup() { closeConnection(connection()); }

    void filters_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        const QDate first(2026, 12, 1), last(2026, 12, 31);
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: no filter", name)
                << engine << QDate() << QDate() << QString()
                << QStringList{"A1%", "a1x", "A1_", "B1", "A1%2"};
            QTest::addRow("%s: both bounds inclusive", name)
                << engine << first << last << QString() << QStringList{"a1x", "A1_", "B1"};
            // With from and until on the same day, only that day's row matches, which shows the
            // upper bound is inclusive too.
            QTest::addRow("%s: one day", name) << engine << last << last << QString() << QStringList{"B1"};
            QTest::addRow("%s: prefix ignores case", name)
                << engine << QDate() << QDate() << QStringLiteral("a1") << QStringList{"A1%", "a1x", "A1_", "A1%2"};
            // Typed "A1%" matches only A1% and A1%2. If % acted as a wildcard, A1_ and a1x would
            // match as well.
            QTest::addRow("%s: percent is plain", name)
                << engine << QDate() << QDate() << QStringLiteral("A1%") << QStringList{"A1%", "A1%2"};
            // If _ acted as a wildcard, a1x, A1% and A1%2 would also match, because the match
            // ignores case and is a prefix match.
            QTest::addRow("%s: underscore is plain", name)
                << engine << QDate() << QDate() << QStringLiteral("A1_") << QStringList{"A1_"};
            // Only the lower bound is set: the row dated before `first` is cut, the row after
            // `last` stays, and B1 fails the prefix.
            QTest::addRow("%s: prefix and dates", name)
                << engine << first << QDate() << QStringLiteral("A1") << QStringList{"a1x", "A1_", "A1%2"};
        }
    }

    void filters()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QDate, from);
        QFETCH(QDate, until);
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(seed(db));
        Conditions conditions;
        // The three calls chain on one Conditions object. The no-filter row shows that a null date
        // or an empty prefix adds no condition.
        conditions.from(QStringLiteral("jzrq"), QStringLiteral("dfrom"), from)
            .until(QStringLiteral("jzrq"), QStringLiteral("duntil"), until)
            .beginsWith(QStringLiteral("fjbh"), prefix);
        QCOMPARE(rooms(db, conditions), expected);
    }
};

LANTING_TEST(TestConditions)
#include "tst_conditions.moc"
