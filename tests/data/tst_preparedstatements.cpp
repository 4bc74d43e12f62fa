/*
 * Exercises the statement cache behind Query on both engines, using zf_cwb rows and a select of
 * amounts above :least. Two queries of one text are interleaved, and one query is re-prepared with
 * new text, after which its columns are looked up by name again. A parameter left out on reuse
 * must bind as null. A connection reopened under the same name must run the same text again
 * without error. On PostgreSQL the server's list of prepared statements shows the text was
 * prepared once for three runs.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QtTest>

// Statements with parameters are prepared once per connection and lent to one query at a time: two queries of one
// text read their own rows, a reused statement keeps nothing of its last use, and a connection opened again under
// the same name prepares afresh.
class TestPreparedStatements : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("prepared"); }
    static QString rowsAbove()
    {
        // je is cast to integer so number() reads an int on both engines. Ordering by je lets
        // result lists be compared directly.
        return QStringLiteral("select cast(je as integer) as je from zf_cwb where je > :least order by je");
    }

    // Each row goes in through the same insert text, so the inserts themselves reuse one
    // statement.
    static bool addAmounts(const QSqlDatabase &db, const QList<int> &amounts)
    {
        for (int amount : amounts) {
            if (!execute(db, QStringLiteral("insert into zf_cwb(bz,je) values(:bz,:je)"),
                         {{QStringLiteral("bz"), QStringLiteral("收入")}, {QStringLiteral("je"), amount}}))
                return false;
        }
        return true;
    }

    static QList<int> amounts(Query &query)
    {
        QList<int> read;
        while (query.next())
            read << query.number(QStringLiteral("je"));
        return read;
    }

private slots:
    void cleanup() { closeConnection(connection()); }

    void twoLiveQueriesOfOneTextReadTheirOwnRows_data() { testdb::addEngineRows(); }
    void twoLiveQueriesOfOneTextReadTheirOwnRows()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(addAmounts(db, {1, 2, 3, 4}));
        // Repeated so later rounds run with the text already used on this connection.
        for (int round = 0; round < 3; ++round) {
            Query all(db, rowsAbove());
            Query top(db, rowsAbove());
            all.bind(QStringLiteral("least"), 0);
            top.bind(QStringLiteral("least"), 2);
            QVERIFY(all.exec());
            QVERIFY(all.next());
            // all has read its first row before top runs. If the two shared one statement, top's
            // exec would disturb all's cursor, and all would not go on to 2, 3, 4 below.
            QVERIFY(top.exec());
            QCOMPARE(amounts(top), (QList<int>{3, 4}));
            QCOMPARE(all.number(QStringLiteral("je")), 1);
            QCOMPARE(amounts(all), (QList<int>{2, 3, 4}));
        }
        // The same query run again with another value reads afresh.
        Query again(db, rowsAbove());
        again.bind(QStringLiteral("least"), 3);
        QVERIFY(again.exec());
        QCOMPARE(amounts(again), QList<int>{4});
        // Re-preparing the same text on the same object and binding least 1 must read afresh: 2,
        // 3, 4.
        again.prepare(rowsAbove()).bind(QStringLiteral("least"), 1);
        QVERIFY(again.exec());
        QCOMPARE(amounts(again), (QList<int>{2, 3, 4}));
    }

    // Columns are found by name once per run: a query turned to another statement, whose columns stand in another
    // order, reads the new statement's columns, with or without parameters.
    void aQueryTurnedToAnotherStatementReadsItsColumns_data() { testdb::addEngineRows(); }
    void aQueryTurnedToAnotherStatementReadsItsColumns()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(addAmounts(db, {5}));
        Query query(db, QStringLiteral("select cast(je as integer) as je, bz from zf_cwb where je > :least"));
        query.bind(QStringLiteral("least"), 0);
        QVERIFY(query.exec());
        QVERIFY(query.next());
        // Lookup by name ignores case, so JE finds the je column.
        QCOMPARE(query.number(QStringLiteral("JE")), 5);
        // The new text swaps the names: je now holds the text and bz the integer. A column
        // position kept from the earlier run would read the wrong cell.
        query.prepare(QStringLiteral("select bz as je, cast(je as integer) as bz from zf_cwb"));
        QVERIFY(query.exec());
        QVERIFY(query.next());
        QCOMPARE(query.text(QStringLiteral("je")), QStringLiteral("收入"));
        QCOMPARE(query.number(QStringLiteral("bz")), 5);
        // sm is not in the new select, so value() gives an invalid QVariant.
        QVERIFY(!query.value(QStringLiteral("sm")).isValid());
    }

    void aParameterLeftUnboundIsNullNotTheLastValue_data() { testdb::addEngineRows(); }
    void aParameterLeftUnboundIsNullNotTheLastValue()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        const QString sql = QStringLiteral("insert into zf_cwb(bz,je,sm) values(:bz,:je,:sm)");
        QVERIFY(execute(db, sql,
                        {{QStringLiteral("bz"), QStringLiteral("收入")},
                         {QStringLiteral("je"), 1},
                         {QStringLiteral("sm"), QStringLiteral("房租")}}));
        // This call leaves out :sm. Exactly one row with je 2 and a null sm shows the earlier
        // value was not carried over.
        QVERIFY(execute(db, sql, {{QStringLiteral("bz"), QStringLiteral("收入")}, {QStringLiteral("je"), 2}}));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_cwb where je = 2 and sm is null")).toInt(), 1);
    }

    void aConnectionOpenedAgainPreparesAfresh_data() { testdb::addEngineRows(); }
    void aConnectionOpenedAgainPreparesAfresh()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        QSqlDatabase db = scratch.open(connection());
        QVERIFY(addAmounts(db, {5, 6}));
        QCOMPARE(scalar(db, rowsAbove(), {{QStringLiteral("least"), 5}}).toInt(), 6);
        // The handle is dropped, so no QSqlDatabase copy keeps the old connection in use while it
        // is reopened or closed.
        db = QSqlDatabase();
        // First pass: openConnection on a name still registered. Second pass: after closing it
        // first. Both must run the text already prepared on the old connection.
        for (const bool closedFirst : {false, true}) {
            if (closedFirst)
                closeConnection(connection());
            QString error;
            QVERIFY2(openConnection(connection(), scratch.target(), &error), qPrintable(error));
            db = QSqlDatabase::database(connection(), false);
            QCOMPARE(scalar(db, rowsAbove(), {{QStringLiteral("least"), 5}}, &error).toInt(), 6);
            // The error out-parameter must stay empty; a right value alone is not enough.
            QVERIFY2(error.isEmpty(), qPrintable(error));
            db = QSqlDatabase();
        }
    }

    void aStatementIsPreparedOnceOnTheServer()
    {
        if (!testdb::postgresAvailable())
            QSKIP("PostgreSQL test server not running (LANTING_TEST_PG_PORT unset)");
        testdb::ScratchDatabase scratch(Engine::Postgres);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(addAmounts(db, {1, 2, 3}));
        // least 0, 1 and 2 give first rows 1, 2 and 3: three runs of one text with different
        // values.
        for (int least = 0; least < 3; ++least)
            QCOMPARE(scalar(db, rowsAbove(), {{QStringLiteral("least"), least}}).toInt(), least + 1);
        const QString prepared =
            QStringLiteral("select count(*) from pg_prepared_statements where statement like '%where je >%'");
        // pg_prepared_statements lists the session's prepared statements, and the pattern matches
        // the text of rowsAbove, so a count of one means all three runs shared it.
        QCOMPARE(scalar(db, prepared).toInt(), 1);
    }
};

LANTING_TEST(TestPreparedStatements)
#include "tst_preparedstatements.moc"
