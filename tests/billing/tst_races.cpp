/*
 * Races between two workstations acting on the same server data, run only on PostgreSQL. A
 * LockHolder session first takes a lock that both actions need. Each WorkstationThread is then
 * started and confirmed, through waitsForLock and its session's pid, to be blocked on that lock
 * before the next one starts. Releasing the holder lets both actions go together, and the test
 * checks which writes survive. Each thread opens its own connections from the scratch databases
 * and runs an Action with them.
 */
#include "billing/leasefixture.h"
#include "billing/settlement.h"
#include "billing/workstationthread.h"
#include "common/testregistry.h"
#include "reports/arrears.h"

#include <QtTest>

using billing::CheckOutSave;
using billing::RenewalSave;

namespace {

const QString Room = LeaseFixture::Room;

// A session of the test's own holding a lock until it lets go, as another workstation in the middle of an action.
class LockHolder
{
public:
    // Opens its own server connection and begins a transaction. m_held becomes true only if both
    // the begin and the statement succeed.
    LockHolder(const testdb::ScratchDatabase &server, const QString &statement) : m_db(server.open(Name, false))
    {
        QSqlQuery hold(m_db);
        m_held = hold.exec(QStringLiteral("begin")) && hold.exec(statement);
        // Every row the statement returns is read before the constructor returns, while the
        // transaction stays open.
        while (m_held && hold.next()) {
        }
    }
    // Rolls back first. m_db is then emptied so that no handle to the connection is left when
    // closeConnection removes it.
    ~LockHolder()
    {
        release();
        m_db = QSqlDatabase();
        closeConnection(Name);
    }
    bool isHeld() const { return m_held; }
    // The rollback ends the transaction and with it any lock taken inside it. m_held makes a
    // second call do nothing.
    void release()
    {
        if (m_held)
            QSqlQuery(m_db).exec(QStringLiteral("rollback"));
        m_held = false;
    }

private:
    // A fixed connection name, shared by every LockHolder.
    static inline const QString Name = QStringLiteral("lock_holder");
    QSqlDatabase m_db;
    bool m_held = false;
};

using Action = WorkstationThread::Action;

// The lambda captures the fixture by reference, so the fixture must outlive the thread that runs
// it.
Action renewing(const LeaseFixture &f)
{
    return [&f](const QSqlDatabase &local, const QSqlDatabase &server, QString *error) {
        return RenewalSave(server, local).save(juneRenewal(f), LeaseFixture::Code, LeaseFixture::UserId, error);
    };
}

Action checkingOut(const LeaseFixture &f)
{
    return [&f](const QSqlDatabase &local, const QSqlDatabase &server, QString *error) {
        return CheckOutSave(server, local).save(leaving(f, 800, 500), LeaseFixture::Code, LeaseFixture::UserId, error);
    };
}

} // namespace

// Two workstations acting on one room at once take turns at its lock: each action is started while the room is
// held, seen waiting, and then let go together, so that without the lock both would read the same room.
class TestRaces : public QObject
{
    Q_OBJECT

private slots:
    // Every test here needs a running PostgreSQL server and is skipped without one.
    void init()
    {
        if (!testdb::postgresAvailable())
            QSKIP("PostgreSQL test server not running (LANTING_TEST_PG_PORT unset)");
    }

    // Both start from the lease ending on 31 May: the second to get the room finds it changed.
    void leaseActionsFromOneEndDateTakeTurns_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("two renewals") << QStringLiteral("renewal");
        QTest::newRow("a renewal and a check-out") << QStringLiteral("check-out");
    }
    // The first workstation always renews. The second renews or checks out, according to the row.
    void leaseActionsFromOneEndDateTakeTurns()
    {
        QFETCH(QString, second);
        LeaseFixture f(Engine::Postgres);
        QVERIFY2(f.ready(), f.failure());
        // The second workstation's local database is created and checked to open; the test's own
        // connection to it is then closed.
        testdb::ScratchDatabase otherLocal(Engine::Sqlite);
        QVERIFY(otherLocal.open(QStringLiteral("other_local")).isOpen());
        closeConnection(QStringLiteral("other_local"));

        // Takes the row lock on the room so that both actions block when they reach it.
        LockHolder room(f.serverScratch, QStringLiteral("select fjbh from zf_fjb where fjbh='A-101' for update"));
        QVERIFY(room.isHeld());
        WorkstationThread one(f.serverScratch, f.localScratch, QStringLiteral("one"), renewing(f));
        WorkstationThread two(f.serverScratch, otherLocal, QStringLiteral("two"),
                              second == QLatin1String("renewal") ? renewing(f) : checkingOut(f));
        // begin returns the pid of the workstation's server session. waitsForLock checks that this
        // session is blocked before the next workstation starts.
        for (WorkstationThread *workstation : {&one, &two}) {
            const int pid = workstation->begin();
            QVERIFY(pid > 0);
            const bool waiting = waitsForLock(f.server, *workstation, pid);
            // If a workstation is not waiting, the lock is released and that thread finished
            // before the failing check returns.
            if (!waiting)
                room.release(), workstation->finish();
            QVERIFY2(waiting, qPrintable(workstation->error()));
        }
        // Letting go once releases both waiting actions together.
        room.release();
        const bool first = one.finish();
        const bool other = two.finish();
        // Exactly one action succeeds, and the loser reports that the room was changed.
        QVERIFY2(first != other, qPrintable(one.error() + u'|' + two.error()));
        QVERIFY((first ? two : one).error().contains(QStringLiteral("已被其他工作站改动")));
        // One action's writes, no more: one history row, the lines of one action.
        QCOMPARE(f.count(f.server, QStringLiteral("select count(*) from zf_fjczbakb")),
                 first ? 1 : (second == QLatin1String("renewal") ? 1 : 0));
        // A renewal writes one line, and this check-out (rent 800, refund 500) writes two. So the
        // count is 2 only when the check-out won.
        QCOMPARE(f.count(f.server, QStringLiteral("select count(*) from zf_fjsfmxlsb")),
                 first || second == QLatin1String("renewal") ? 1 : 2);
    }

    // The write-off waits for the settlement and then finds nothing left to remove: it reports and audits nothing.
    void aWriteOffDuringASettlementRemovesOnlyWhatItRemoved()
    {
        LeaseFixture f(Engine::Postgres);
        QVERIFY2(f.ready(), f.failure());
        QList<billing::PendingLine> lines{BillingFixture::line(Room, QStringLiteral("房租租金"), 1200),
                                          BillingFixture::line(Room, QStringLiteral("水费"), 30)};
        for (billing::PendingLine &line : lines)
            line.fkiid = f.tenant;
        // Writes both pending lines with an empty server-work callback.
        QVERIFY(billing::PendingLines(f.local, f.server).add(lines, {}));
        const auto prepared = billing::Settlement(f.local, f.server).prepare(Room);
        QVERIFY(prepared);
        // The write-off is built from the settlement's prepared number before either action runs,
        // and it covers both lines.
        const auto asked = reports::ArrearsWriteOff(f.server).document(prepared->zdlsh, Room);
        QVERIFY(asked && asked->lines.size() == 2);
        // The settlement is held once it has removed the server copies and before it commits.
        QVERIFY(
            f.exec(f.server, QStringLiteral("create function lanting_hold() returns trigger language plpgsql as $$ "
                                            "begin perform pg_advisory_xact_lock_shared(4242); return null; end $$")));
        QVERIFY(f.exec(f.server, QStringLiteral("create trigger lanting_hold after delete on zf_fjsfmxlsb for each "
                                                "statement execute function lanting_hold()")));
        // Holds advisory lock 4242 exclusively, so the trigger's shared request waits.
        LockHolder hold(f.serverScratch, QStringLiteral("select pg_advisory_xact_lock(4242)"));
        QVERIFY(hold.isHeld());

        WorkstationThread settling(f.serverScratch, f.localScratch, QStringLiteral("settling"),
                                   [&prepared](const QSqlDatabase &local, const QSqlDatabase &server, QString *error) {
                                       return billing::Settlement(local, server)
                                           .settle(prepared->lines, {prepared->due, {}, prepared->due},
                                                   {LeaseFixture::Code, LeaseFixture::UserId}, error)
                                           .has_value();
                                   });
        // Records the count the write-off reports, for the check after both threads finish.
        std::optional<int> writtenOff;
        WorkstationThread admin(
            f.serverScratch, f.localScratch, QStringLiteral("admin"),
            [&asked, &writtenOff](const QSqlDatabase &, const QSqlDatabase &server, QString *error) {
                writtenOff = reports::ArrearsWriteOff(server).writeOff(*asked, error);
                return writtenOff.has_value();
            });
        // The settlement starts first and must be seen blocked before the write-off starts.
        for (WorkstationThread *workstation : {&settling, &admin}) {
            const int pid = workstation->begin();
            QVERIFY(pid > 0);
            const bool waiting = waitsForLock(f.server, *workstation, pid);
            if (!waiting)
                hold.release(), workstation->finish();
            QVERIFY2(waiting, qPrintable(workstation->error()));
        }
        hold.release();
        // Both actions succeed; neither is refused.
        QVERIFY2(settling.finish(), qPrintable(settling.error()));
        QVERIFY2(admin.finish(), qPrintable(admin.error()));
        // The write-off reports that it removed none of its lines, since the settlement's delete
        // committed first.
        QCOMPARE(writtenOff, std::optional<int>(0));
        // With nothing removed, no audit row is written.
        QCOMPARE(f.count(f.server, QStringLiteral("select count(*) from zf_czrzb where czdz='删除欠费'")), 0);
        // The settlement kept both of its lines: one row in zf_fjsfhzb, two in zf_fjsfmxb, and no
        // pending server copies left.
        QCOMPARE(f.count(f.server, QStringLiteral("select count(*) from zf_fjsfhzb")), 1);
        QCOMPARE(f.count(f.server, QStringLiteral("select count(*) from zf_fjsfmxb")), 2);
        QCOMPARE(f.serverCopies(Room), QStringList());
    }
};

// Registers the test class with the project's test registry.
LANTING_TEST(TestRaces)
#include "tst_races.moc"
