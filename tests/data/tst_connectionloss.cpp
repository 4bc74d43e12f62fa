/*
 * Exercises, on a PostgreSQL scratch database only, what the data layer does after the server ends
 * a workstation's session. Fixture opens the workstation connection and an administrator
 * connection to the server's postgres database, records the workstation's backend pid, and ends
 * that backend with pg_terminate_backend. Each test then acts on the old QSqlDatabase handle and
 * checks that the handle reopens, rolls back, or reports the failure in plain words. Session
 * limits set through setSessionLimits outlive a test, so cleanup() restores the defaults after
 * every test. initTestCase skips the whole class when no test server is configured.
 */
#include "common/fixturesetup.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QtTest>

// A server session that ends under a workstation (the server restarted, an administrator ended it): the
// connection that windows hold is reopened in place by the next action, which then succeeds; an action caught
// half way is undone as a whole and can be done again at once.
class TestConnectionLoss : public QObject
{
    Q_OBJECT

    struct Fixture : FixtureSetup
    {
        // Each require() records a failure that ready() and failure() report. Returning early
        // leaves db closed, and the test stops at its QVERIFY2 on ready().
        Fixture() : scratch(Engine::Postgres)
        {
            if (!require(scratch.isValid(), QStringLiteral("no scratch database")))
                return;
            db = scratch.open(QStringLiteral("workstation"));
            // The administrator works from the server's own database, so that the workstation's can be closed.
            ConnectionTarget server = scratch.target();
            server.database = QStringLiteral("postgres");
            QString error;
            require(db.isOpen() && openConnection(QStringLiteral("administrator"), server, &error), error);
        }
        ~Fixture()
        {
            // The held handle is dropped before its connection is closed, so no copy of the
            // workstation connection is still alive at that point.
            db = QSqlDatabase();
            closeConnection(QStringLiteral("workstation"));
            closeConnection(QStringLiteral("administrator"));
            // Only one test opens this connection, and a failed check there returns before it
            // could close it itself, so the fixture closes it here.
            closeConnection(QStringLiteral("other workstation"));
        }

        static int backend(const QSqlDatabase &db)
        {
            // pg_backend_pid names the server process behind the handle. A different value after
            // an action shows that a new session was opened.
            return scalar(db, QStringLiteral("select pg_backend_pid()")).toInt();
        }
        // Ends the workstation's session from the server side and waits until its process is gone.
        bool endSession()
        {
            const QSqlDatabase administrator = QSqlDatabase::database(QStringLiteral("administrator"), false);
            // The 5000 ms argument makes pg_terminate_backend wait for the process to exit and
            // return false if it has not, so the next action meets an ended session instead of
            // racing it.
            return scalar(administrator, QStringLiteral("select pg_terminate_backend(:pid, 5000)"),
                          {{QStringLiteral("pid"), m_backend}})
                .toBool();
        }
        // Must run before endSession(), which ends the pid stored here. Returns false if the pid
        // could not be read.
        bool noteSession() { return (m_backend = backend(db)) > 0; }
        int rows() const { return scalar(db, QStringLiteral("select count(*) from zf_cwb")).toInt(); }
        static bool insert(const QSqlDatabase &db, QString *error = nullptr)
        {
            return execute(db, QStringLiteral("insert into zf_cwb(bz,je) values('收入',5)"), {}, error);
        }

        testdb::ScratchDatabase scratch;
        QSqlDatabase db; // the handle a window holds from before the loss
        int m_backend = 0;
    };

private slots:
    void initTestCase()
    {
        if (!testdb::postgresAvailable())
            QSKIP("PostgreSQL test server not running (LANTING_TEST_PG_PORT unset)");
    }

    void cleanup() { setSessionLimits(SessionLimits()); }

    void theNextActionReopensTheConnection_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("a query") << "query";
        QTest::newRow("a statement outside a transaction") << "write";
        QTest::newRow("a transaction") << "transaction";
        QTest::newRow("a statement prepared before the loss") << "prepared";
    }
    void theNextActionReopensTheConnection()
    {
        QFETCH(QString, action);
        // Non-default limits of 1234 ms (lock) and 23456 ms (statement) let the show checks at the
        // end prove that the reopened session set them again, rather than running on server
        // defaults.
        setSessionLimits({1234, 23456});
        Fixture f;
        QVERIFY2(f.ready(), f.failure());
        const QString prepared = QStringLiteral("select count(*) from zf_cwb where bz = :bz");
        const QVariantMap income{{QStringLiteral("bz"), QStringLiteral("收入")}};
        // Runs the statement once in the old session, so the "prepared" row really uses a
        // statement prepared before the loss.
        QCOMPARE(scalar(f.db, prepared, income).toInt(), 0);
        QVERIFY(f.noteSession());
        QVERIFY(f.endSession());

        QString error;
        if (action == QLatin1String("prepared")) {
            // The statement prepared in the ended session is prepared again in the new one.
            QCOMPARE(scalar(f.db, prepared, income, &error).toInt(), 0);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } else if (action == QLatin1String("query")) {
            QCOMPARE(scalar(f.db, QStringLiteral("select count(*) from zf_cwb"), {}, &error).toInt(), 0);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } else if (action == QLatin1String("write")) {
            QVERIFY2(Fixture::insert(f.db, &error), qPrintable(error));
        } else {
            Transaction transaction(f.db);
            QVERIFY2(transaction.isActive(), qPrintable(transaction.errorText()));
            QVERIFY2(Fixture::insert(f.db, &error), qPrintable(error));
            QVERIFY2(transaction.commit(&error), qPrintable(error));
        }
        // Only the write and transaction actions insert a row, so the count is 1 for them and 0
        // for query and prepared.
        const bool wrote = action == QLatin1String("write") || action == QLatin1String("transaction");
        QCOMPARE(f.rows(), wrote ? 1 : 0);
        // A new session on the same handle, with the session's limits set again.
        QVERIFY(Fixture::backend(f.db) != f.m_backend);
        QCOMPARE(scalar(f.db, QStringLiteral("show lock_timeout")).toString(), QStringLiteral("1234ms"));
        QCOMPARE(scalar(f.db, QStringLiteral("show statement_timeout")).toString(), QStringLiteral("23456ms"));
    }

    void aLossInsideATransactionUndoesTheActionAndTheNextOneWorks()
    {
        Fixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.noteSession());
        QString error;
        {
            Transaction transaction(f.db);
            QVERIFY(Fixture::insert(f.db));
            QVERIFY(f.endSession());
            // The first statement after the loss fails. The insert made earlier in the same
            // transaction is not replayed on a new session.
            QVERIFY(!Fixture::insert(f.db, &error));
            QCOMPARE(error, connectionLostMessage());
            // The rest of the action is refused with the same words, its commit too.
            QVERIFY(!Fixture::insert(f.db, &error));
            QCOMPARE(error, connectionLostMessage());
            QVERIFY(!transaction.commit(&error));
            QCOMPARE(error, connectionLostMessage());
        }
        // Zero rows shows that the insert made before the loss was not kept, even though the
        // transaction object went out of scope.
        QCOMPARE(f.rows(), 0);
        Transaction again(f.db);
        QVERIFY2(Fixture::insert(f.db, &error), qPrintable(error));
        QVERIFY2(again.commit(&error), qPrintable(error));
        QCOMPARE(f.rows(), 1);
    }

    void aServerThatStaysAwayIsSaidInChinese()
    {
        Fixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.noteSession());
        const QSqlDatabase administrator = QSqlDatabase::database(QStringLiteral("administrator"), false);
        // Refusing connections to the scratch database keeps the reopen from succeeding, so both a
        // plain query and a transaction's begin must report the server as unreachable.
        QVERIFY(
            execute(administrator,
                    QStringLiteral("alter database %1 with allow_connections false").arg(f.scratch.target().database)));
        QVERIFY(f.endSession());

        QString queryError;
        QVERIFY(!scalar(f.db, QStringLiteral("select count(*) from zf_cwb"), {}, &queryError).isValid());
        QString beginError;
        {
            Transaction transaction(f.db);
            QVERIFY(!transaction.isActive());
            beginError = transaction.errorText();
        }
        for (const QString &error : {queryError, beginError}) {
            QVERIFY2(error.contains(QStringLiteral("无法连接数据库服务器")), qPrintable(error));
            // Checks that the server's own English, such as its FATAL prefix, is not passed
            // through to the operator.
            QVERIFY2(!error.contains(QStringLiteral("FATAL")) && !error.contains(QStringLiteral("not")),
                     qPrintable(error));
        }
        // A failed begin puts its own sentence in front of the reason.
        QVERIFY2(beginError.startsWith(QStringLiteral("无法开始数据库事务：无法连接数据库服务器")),
                 qPrintable(beginError));

        QVERIFY(
            execute(administrator,
                    QStringLiteral("alter database %1 with allow_connections true").arg(f.scratch.target().database)));
        // Once connections are allowed again, the same handle reconnects on its next action.
        // queryError is reused as the out parameter.
        QVERIFY2(Fixture::insert(f.db, &queryError), qPrintable(queryError));
    }

    void limitsEndWaitsWithPlainWords()
    {
        Fixture f;
        QVERIFY2(f.ready(), f.failure());
        // Limits short enough for a test, taken up by the reopened session.
        setSessionLimits({100, 200});
        // New limits only apply to a new session, so the handle is reopened after they are set.
        QVERIFY(reopenConnection(f.db, nullptr));
        QVERIFY(openConnection(QStringLiteral("other workstation"), f.scratch.target(), nullptr));
        const QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other workstation"), false);
        // holder keeps its transaction open until the end of the test, so the exclusive lock is
        // held while the workstation's insert waits past the 100 ms lock limit.
        Transaction holder(other);
        QVERIFY(execute(other, QStringLiteral("lock table zf_cwb in exclusive mode")));

        Query blocked(f.db, QStringLiteral("insert into zf_cwb(bz,je) values('收入',5)"));
        QVERIFY(!blocked.exec());
        QCOMPARE(blocked.failure(), DatabaseFailure::LockTimeout);
        // A lock timeout on a write is reported with the NothingSaved outcome appended. The
        // select's statement timeout below gets the bare sentence.
        QCOMPARE(blocked.errorText(),
                 withOutcome(failureSentence(DatabaseFailure::LockTimeout), Outcome::NothingSaved));

        // pg_sleep(5) runs far past the 200 ms statement limit.
        Query slow(f.db, QStringLiteral("select pg_sleep(5)"));
        QVERIFY(!slow.exec());
        QCOMPARE(slow.failure(), DatabaseFailure::StatementTimeout);
        QCOMPARE(slow.errorText(), failureSentence(DatabaseFailure::StatementTimeout));
    }
};

LANTING_TEST(TestConnectionLoss)
#include "tst_connectionloss.moc"
