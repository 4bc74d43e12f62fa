/*
 * Exercises the Transaction guard on scratch SQLite and Postgres databases. Each database is
 * opened under a fixed connection name, and cleanup closes both names after every test and data
 * row so the next one can reopen them. Each test opens guards around insert and scalar calls, then
 * checks isActive, the result and error text of commit, and the row count left behind. Most tests
 * end by checking that a fresh guard can still begin and commit on the same connection.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QtTest>

// The transaction guard: nested scopes join the outermost one, a scope that cannot begin refuses to run
// anything, and a failed commit is reported and leaves nothing behind.
class TestTransaction : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("transactions"); }
    static int rows(const QSqlDatabase &db)
    {
        // Counts the rows of zf_cwb through scalar; each successful insert below adds exactly one.
        return scalar(db, QStringLiteral("select count(*) from zf_cwb")).toInt();
    }
    // Adds one row and returns whether execute succeeded; when error is given it receives the
    // refusal text.
    static bool insert(const QSqlDatabase &db, QString *error = nullptr)
    {
        return execute(db, QStringLiteral("insert into zf_cwb(bz,je) values('收入',5)"), {}, error);
    }

private slots:
    void cleanup()
    {
        closeConnection(connection());
        closeConnection(QStringLiteral("transactions_other"));
    }

    void nestedScopes_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("innerCommits");
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<int>("rowsAfter");
        // Each engine gets three rows. The two inserts count as 2 only when both scopes commit; an
        // inner or an outer scope ending uncommitted leaves 0.
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: both commit", name) << engine << true << true << 2;
            QTest::addRow("%s: only the inner commits", name) << engine << true << false << 0;
            QTest::addRow("%s: the inner fails", name) << engine << false << true << 0;
        }
    }

    void nestedScopes()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(bool, innerCommits);
        QFETCH(bool, outerCommits);
        QFETCH(int, rowsAfter);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        {
            Transaction outer(db);
            QVERIFY(outer.isActive());
            QVERIFY(insert(db));
            {
                // Reports active because it joins the outer transaction, so its insert belongs to
                // the same transaction as the first.
                Transaction inner(db);
                QVERIFY(inner.isActive());
                QVERIFY(insert(db));
                if (innerCommits)
                    QVERIFY(inner.commit());
            }
            // An inner scope that ends without committing ends the shared transaction: nothing is
            // active on db although outer still exists.
            QCOMPARE(Transaction::isActiveOn(db), innerCommits);
            QString error;
            if (!innerCommits) {
                // The rest of the action is refused.
                QVERIFY(!insert(db, &error));
                QVERIFY(!error.isEmpty());
            }
            if (outerCommits) {
                // After a failed inner scope the outer commit returns false and fills error; after
                // a committed inner scope it succeeds and leaves error empty.
                QCOMPARE(outer.commit(&error), innerCommits);
                QCOMPARE(error.isEmpty(), innerCommits);
            }
        }
        // Outer is gone here; without its commit neither insert remains, as the row where only the
        // inner commits shows with 0.
        QCOMPARE(rows(db), rowsAfter);
        // The connection is free for the next action.
        Transaction next(db);
        QVERIFY(insert(db));
        QVERIFY(next.commit());
        QCOMPARE(rows(db), rowsAfter + 1);
    }

    void beginFailureRefusesEveryStatement()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(connection());
        const QSqlDatabase other = scratch.open(QStringLiteral("transactions_other"), false);
        QVERIFY(insert(db));
        // With no busy timeout, a lock held elsewhere makes the begin fail at once instead of
        // waiting.
        QVERIFY(execute(db, QStringLiteral("pragma busy_timeout = 0")));
        // The second connection takes the write lock first, so the immediate begin on db cannot
        // get it.
        QVERIFY(execute(other, QStringLiteral("begin immediate")));
        {
            Transaction transaction(db, Transaction::Mode::Immediate);
            QVERIFY(!transaction.isActive());
            // The reason in the operator's words, never empty, never the driver's.
            QCOMPARE(transaction.errorText(),
                     QStringLiteral("无法开始数据库事务：") +
                         withOutcome(failureSentence(DatabaseFailure::LockTimeout), Outcome::NothingSaved));
            // A read would succeed outside a transaction; here it is refused with the reason.
            QString error;
            QVERIFY(!scalar(db, QStringLiteral("select count(*) from zf_cwb"), {}, &error).isValid());
            QCOMPARE(error, transaction.errorText());
            // Commit on a guard that never began fails with the same text.
            QVERIFY(!transaction.commit(&error));
            QCOMPARE(error, transaction.errorText());
        }
        QVERIFY(execute(other, QStringLiteral("rollback")));
        // Only the insert made before any guard survives.
        QCOMPARE(rows(db), 1);
    }

    void innerImmediateScopeNeedsAnImmediateOuterOne()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(connection());
        Transaction outer(db);
        {
            // Asked for Immediate inside an outer guard begun in the default mode, the inner guard
            // refuses to become active.
            Transaction inner(db, Transaction::Mode::Immediate);
            QVERIFY(!inner.isActive());
        }
        // That refusal spoils the outer transaction too, so its commit fails.
        QVERIFY(!outer.commit());
    }

    void commitFailureIsReported_data() { testdb::addEngineRows(); }
    void commitFailureIsReported()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(testdb::refuseCommits(db, QStringLiteral("zf_cwb")));
        {
            Transaction transaction(db);
            QVERIFY(insert(db));
            QString error;
            // The commit fails, reports a non-empty error and leaves the guard inactive; the
            // insert is not kept, so the count below is 0.
            QVERIFY(!transaction.commit(&error));
            QVERIFY(!error.isEmpty());
            QVERIFY(!transaction.isActive());
        }
        QCOMPARE(rows(db), 0);
        // A failed commit leaves the connection able to begin again.
        Transaction next(db);
        QVERIFY2(next.isActive(), qPrintable(next.errorText()));
        QVERIFY(next.commit());
    }
};

LANTING_TEST(TestTransaction)
#include "tst_transaction.moc"
