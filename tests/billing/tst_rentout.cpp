/*
 * Tests that saving a rent-out through RentOutSave lets the room, writes a history row, flags the
 * tenant, removes a reservation only when asked to, and adds the same pending rent line to both
 * the server and the local database. The tests also check that a refused, stale or failing save
 * leaves every table as it was. RentOutFixture seeds one room and two tenants on the server and
 * builds a standard lease. Its read helpers flatten the affected tables into text, so a test can
 * compare a snapshot taken before the save with one taken after. TestLettingRace runs two saves on
 * separate threads and connections against one server and expects exactly one to win.
 */
#include "billing/billingfixture.h"
#include "billing/faultinjection.h"
#include "billing/rentout.h"
#include "billing/rowtext.h"
#include "common/testclock.h"
#include "common/testregistry.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <memory>

using billing::RentOut;
using billing::RentOutSave;

namespace {

// The room number that every lease and query in these tests targets; the fixture inserts exactly
// this room.
const QString Room = QStringLiteral("A-101");
// Passed to each save as the operator; the rent line shows it as czy=clerk.
const QString Code = QStringLiteral("clerk");
// Passed to each save as the user id; the expected line number SF24050600200001 contains this 002
// after the clock's date 240506.
const QString UserId = QStringLiteral("002");

// Seeds the server with one room and two tenants, then offers a standard lease and flattened
// snapshots of every table a rent-out writes.
struct RentOutFixture : BillingFixture
{
    explicit RentOutFixture(Engine engine) : BillingFixture(engine)
    {
        // The room gets bjts=7, a daily price rzjg of 60 and a monthly price yzjg of 1200. The
        // tests below derive yjrq, dj and sl from these three values. 李四 is inserted first, so the
        // tenants snapshot lists 李四 before 张三 when ordered by iid.
        require(exec(server,
                     QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,"
                                    "fjydzt,sffj,yfsl,zqts,rs,fkiid) values(:fjbh,'东区101室','单间',7,60,"
                                    "1200,0,0,'是','空闲','空闲','是',0,0,0,0)"),
                     {{QStringLiteral("fjbh"), Room}}) &&
                    exec(server, QStringLiteral("insert into zf_fkxxb(fkxm,sfrz) values('李四','否')")) &&
                    exec(server, QStringLiteral("insert into zf_fkxxb(fkxm,sfrz) values('张三','否')")),
                QStringLiteral("room and tenants"));
        // count is used here to read the single iid that the query returns, so that leases and
        // expected rows can refer to 张三 by key.
        tenant = count(server, QStringLiteral("select iid from zf_fkxxb where fkxm='张三'"));
    }

    // A month from 31 January 2024 (a leap year) at the room's monthly price, less a discount of 100.
    RentOut monthLease() const
    {
        RentOut lease;
        lease.fjbh = Room;
        lease.fjmc = QStringLiteral("东区101室");
        lease.fjlx = QStringLiteral("单间");
        lease.sgdh = QStringLiteral("NO.9");
        lease.fkxm = QStringLiteral("张三");
        lease.fkiid = tenant;
        lease.rs = 2;
        lease.ksrq = QDate(2024, 1, 31);
        lease.count = 1;
        // The end is computed rather than fixed. Starting from 31 January 2024 it comes out as
        // 2024-02-28, and the room row expects zqts=29, which counts both the first and the last
        // day.
        lease.dqrq = billing::leaseEnd(lease.ksrq, lease.count, billing::LeaseUnit::ByMonth);
        lease.ysfje = Decimal(1200);
        lease.zkje = Decimal(100);
        lease.ssje = Decimal(1100);
        // The meter reading is parsed from text, so the fraction .5 stays exact and is stored as
        // dbds=100.5.
        lease.dbds = *Decimal::parse(QStringLiteral("100.5"));
        lease.sbds = Decimal(20);
        lease.bzsm = QStringLiteral("押一付一");
        return lease;
    }

    // The room reserved by a guest who paid a deposit of 300.
    bool reserve()
    {
        // Marks the room as reserved and adds one zf_ydb row for it with yj 300. The release test
        // checks whether the save removes these again.
        return exec(server, QStringLiteral("update zf_fjb set fjydzt='预定' where fjbh= :fjbh"),
                    {{QStringLiteral("fjbh"), Room}}) &&
               exec(server, QStringLiteral("insert into zf_ydb(fjbh,fjmc,yj,tell) values(:fjbh,'东区101室',300,'139')"),
                    {{QStringLiteral("fjbh"), Room}});
    }

    // Each call builds a fresh RentOutSave on the fixture's server and local connections, always
    // with the same operator and user id.
    bool save(const RentOut &lease, QString *error) const
    {
        return RentOutSave(server, local).save(lease, Code, UserId, error);
    }

    // Flattens the rows of a query into text, keeping only the named columns in the order given,
    // so that QCOMPARE can report any difference as readable text.
    static QString row(const QSqlDatabase &db, const QString &sql, std::initializer_list<const char *> columns)
    {
        return rowTexts(db, sql, columns);
    }
    QString roomRow() const
    {
        return row(server, QStringLiteral("select * from zf_fjb"),
                   {"fjzt", "fkxm", "fkiid", "ksrq", "dqrq", "yjrq", "dbds", "sbds", "bzsm", "yfsl", "zqts", "rs"});
    }
    QString history() const
    {
        return row(server, QStringLiteral("select * from zf_fjczbakb"),
                   {"fjbh", "fjmc", "fjlx", "ksrq", "dqrq", "dbds", "sbds", "fkxm", "fkiid", "rs"});
    }
    QString tenants() const
    {
        return row(server, QStringLiteral("select * from zf_fkxxb order by iid"), {"fkxm", "sfrz"});
    }
    static QString rentLine(const QSqlDatabase &db)
    {
        return row(db, QStringLiteral("select * from zf_fjsfmxlsb"),
                   {"zdlsh",  "sgdh",   "fjbh",   "fjmc",  "fjlx", "sflx",  "fymc", "scdbsl",
                    "bcdbsl", "scsbsl", "bcsbsl", "dj",    "sl",   "ysfje", "zkje", "ssje",
                    "czy",    "jzrq",   "fkxm",   "fkiid", "nf",   "yf",    "tzbz"});
    }
    // The room's reservation mark and the reservation rows.
    QString reservation() const
    {
        // When zf_ydb is empty, the second part is an empty string. The result then ends in a bare
        // newline, as in "fjydzt=空闲\n".
        return row(server, QStringLiteral("select * from zf_fjb"), {"fjydzt"}) + u'\n' +
               row(server, QStringLiteral("select * from zf_ydb"), {"fjbh", "yj"});
    }
    // Everything a rent-out may write, on both databases.
    QString everything() const
    {
        // A snapshot of every table a save can write, on both databases. Tests take it before a
        // refused or failing save and require it to be identical afterwards.
        return QStringList{roomRow(), history(), tenants(), rentLine(server), rentLine(local), reservation()}.join(
            u'\n');
    }

    // The iid of 张三, read in the constructor. It stays 0 only until the constructor sets it.
    int tenant = 0;
    // Fixes the time at 2024-05-06 10:30 for as long as the fixture lives. The rent line's jzrq
    // and its number both come from this date.
    TestClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 30))};
};

} // namespace

// A rent-out lets the room, records the lease and the tenant, and leaves its rent line pending on both
// databases; or, refused or failing, writes nothing anywhere.
class TestRentOut : public QObject
{
    Q_OBJECT

private slots:
    void writesAMonthLease_data() { testdb::addEngineRows(); }
    void writesAMonthLease()
    {
        LANTING_FETCH_ENGINE(engine);
        // Each data row gets a new fixture for its engine, so no test sees another test's rows.
        RentOutFixture f(engine);
        QVERIFY2(f.ready(), f.failure());

        QString error;
        QVERIFY2(f.save(f.monthLease(), &error), qPrintable(error));

        // yjrq 2024-02-21 is dqrq minus the room's bjts of 7 days. yfsl=1 is the lease's count of
        // months.
        QCOMPARE(f.roomRow(), QStringLiteral("fjzt=已租;fkxm=张三;fkiid=%1;ksrq=2024-01-31;dqrq=2024-02-28;"
                                             "yjrq=2024-02-21;dbds=100.5;sbds=20;bzsm=押一付一;yfsl=1;zqts=29;rs=2")
                                  .arg(f.tenant));
        QCOMPARE(f.history(), QStringLiteral("fjbh=A-101;fjmc=东区101室;fjlx=单间;ksrq=2024-01-31;dqrq=2024-02-28;"
                                             "dbds=100.5;sbds=20;fkxm=张三;fkiid=%1;rs=2")
                                  .arg(f.tenant));
        // Only the leased tenant's sfrz changes; the other tenant's row must stay as seeded.
        QCOMPARE(f.tenants(), QStringLiteral("fkxm=李四;sfrz=否\nfkxm=张三;sfrz=是"));
        // The line is a pending rent charge. All three meter quantities are 0, dj is the monthly
        // price, and sl is one month. nf, yf and tzbz are left null.
        const QString line = QStringLiteral("zdlsh=SF24050600200001;sgdh=NO.9;fjbh=A-101;fjmc=东区101室;fjlx=单间;"
                                            "sflx=房租租金;fymc=房租租金;scdbsl=0;bcdbsl=0;scsbsl=0;bcsbsl=0;dj=1200;"
                                            "sl=1;ysfje=1200;zkje=100;ssje=1100;czy=clerk;jzrq=2024-05-06;fkxm=张三;"
                                            "fkiid=%1;nf=null;yf=null;tzbz=null")
                                 .arg(f.tenant);
        QCOMPARE(f.rentLine(f.server), line);
        QCOMPARE(f.rentLine(f.local), line);
        // The server and local copies must match field for field, not only the rent line columns
        // compared above.
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
    }

    // A daily room let for a month: the line charges the term days at the daily price, the room keeps the count.
    void aDailyRoomChargesTheTermDays_data() { testdb::addEngineRows(); }
    void aDailyRoomChargesTheTermDays()
    {
        LANTING_FETCH_ENGINE(engine);
        RentOutFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RentOut lease = f.monthLease();
        // With byMonth turned off, the save charges by the day. For the 29-day term this gives
        // dj=60 (the room's daily price) and sl=29, while the room still records yfsl=1.
        lease.byMonth = false;

        QString error;
        QVERIFY2(f.save(lease, &error), qPrintable(error));

        QCOMPARE(RentOutFixture::row(f.server, QStringLiteral("select * from zf_fjsfmxlsb"), {"dj", "sl"}),
                 QStringLiteral("dj=60;sl=29"));
        QCOMPARE(RentOutFixture::row(f.server, QStringLiteral("select * from zf_fjb"), {"yfsl", "zqts"}),
                 QStringLiteral("yfsl=1;zqts=29"));
    }

    // The reserved guest's lease releases the reservation with it; any other lease of the room leaves it.
    void releasesTheReservationOfItsGuest_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("reservedGuest");
        QTest::addColumn<QString>("reservation");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // When the reserved guest leases, both the reservation mark and the zf_ydb row
            // disappear. The empty second part leaves the trailing newline.
            QTest::addRow("%s: the reserved guest", e) << engine << true << "fjydzt=空闲\n";
            // When another guest leases, the room is still let, but the mark stays and the deposit
            // row of 300 stays.
            QTest::addRow("%s: another guest", e) << engine << false << "fjydzt=预定\nfjbh=A-101;yj=300";
        }
    }
    void releasesTheReservationOfItsGuest()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(bool, reservedGuest);
        QFETCH(QString, reservation);
        RentOutFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.reserve(), f.failure());
        RentOut lease = f.monthLease();
        lease.reservedGuest = reservedGuest;

        QString error;
        QVERIFY2(f.save(lease, &error), qPrintable(error));

        QCOMPARE(f.reservation(), reservation);
        QCOMPARE(RentOutFixture::row(f.server, QStringLiteral("select * from zf_fjb"), {"fjzt", "fkxm"}),
                 QStringLiteral("fjzt=已租;fkxm=张三"));
        // Exactly one server copy is written, whether or not a reservation was released.
        QCOMPARE(f.serverCopies(Room).size(), 1);
    }

    void refusesABadLeaseWritingNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("field");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // Each row names the field that RentOutSave::check must blame. A count of 0 fails on
            // yfsl; an end before the start, or an invalid QDate, fails on dqrq.
            QTest::addRow("%s: no months", e) << engine << 0 << QDate(2024, 2, 28) << "yfsl";
            QTest::addRow("%s: end before start", e) << engine << 1 << QDate(2024, 1, 30) << "dqrq";
            QTest::addRow("%s: no end", e) << engine << 1 << QDate() << "dqrq";
        }
    }
    void refusesABadLeaseWritingNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(int, count);
        QFETCH(QDate, end);
        QFETCH(QString, field);
        RentOutFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RentOut lease = f.monthLease();
        lease.count = count;
        lease.dqrq = end;
        // The snapshot is taken after the bad lease is built but before anything is checked or
        // saved.
        const QString before = f.everything();

        // check needs no database. The test then requires save to refuse with the same message and
        // to leave the snapshot unchanged.
        const std::optional<Refusal> refusal = RentOutSave::check(lease);
        QVERIFY(refusal);
        QCOMPARE(refusal->field, field);
        QString error;
        QVERIFY(!f.save(lease, &error));
        QCOMPARE(error, refusal->message);
        QCOMPARE(f.everything(), before);
    }

    // Another workstation let the room, or housed the tenant, after this window opened.
    void refusesWhatChangedMeanwhile_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // Another tenant, with fkiid 99, has let the room on the server before the save, so
            // the save must refuse with roomChangedMessage for this room.
            QTest::addRow("%s: room let", e) << engine << "update zf_fjb set fjzt='已租',fkxm='王五',fkiid=99"
                                             << RentOutSave::roomChangedMessage(Room);
            // The tenant's sfrz is already set on the server, so the save must refuse with
            // tenantLivingMessage for 张三.
            QTest::addRow("%s: tenant housed", e) << engine << "update zf_fkxxb set sfrz='是' where fkxm='张三'"
                                                  << RentOutSave::tenantLivingMessage(QStringLiteral("张三"));
        }
    }
    void refusesWhatChangedMeanwhile()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, change);
        QFETCH(QString, message);
        RentOutFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // The change goes straight to the server, just as another workstation's save would, and
        // before the snapshot below.
        QVERIFY2(f.exec(f.server, change), f.failure());
        const QString before = f.everything();

        QString error;
        QVERIFY(!f.save(f.monthLease(), &error));
        QCOMPARE(error, message);
        QCOMPARE(f.everything(), before);
    }

    // A fault at any statement of the server's work, or a refused commit, leaves both databases as they were: a
    // reserved room stays reserved and unlet.
    void aServerFaultWritesNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("reserved");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event"); // empty: the commit is refused
        QTest::addColumn<int>("nth");       // the statement of that event on the table that fails
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            for (const bool reserved : {false, true}) {
                const QByteArray e =
                    QByteArray(engine == Engine::Sqlite ? "sqlite" : "postgres") + (reserved ? ", reserved room" : "");
                // Adds one data row per fault point. The name reads as "engine[, reserved room]:
                // step".
                const auto row = [&](const char *name, const char *table, const char *event, int nth) {
                    QTest::addRow("%s: %s", e.constData(), name) << engine << reserved << table << event << nth;
                };
                row("server copy", "zf_fjsfmxlsb", "insert", 1);
                row("room", "zf_fjb", "update", 1);
                row("history", "zf_fjczbakb", "insert", 1);
                row("tenant flag", "zf_fkxxb", "update", 1);
                // An empty event means every statement succeeds and only the commit is refused.
                row("server commit", "zf_fjb", "", 0);
                if (reserved) {
                    row("reservation", "zf_ydb", "delete", 1);
                    // nth is 2 because the first update on zf_fjb is the room itself. The second
                    // update, which only a reserved room's save makes, clears the reservation
                    // mark.
                    row("reservation mark", "zf_fjb", "update", 2);
                    row("server commit after the reservation", "zf_ydb", "", 0);
                }
            }
        }
    }
    void aServerFaultWritesNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(bool, reserved);
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(int, nth);
        RentOutFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        if (reserved)
            QVERIFY2(f.reserve(), f.failure());
        RentOut lease = f.monthLease();
        lease.reservedGuest = reserved;
        const QString before = f.everything();
        // Either refuses the commit of work that touched the table, or fails the nth statement of
        // that event on the table.
        QVERIFY(event.isEmpty() ? testdb::refuseCommits(f.server, table) : faults::at(f.server, table, event, nth));

        QString error;
        QVERIFY(!f.save(lease, &error));
        QVERIFY(!error.isEmpty());
        // The fault is cleared only after the failed save, so the snapshot comparison and the
        // retry below run with normal behaviour.
        QVERIFY(faults::clear(f.server, table));
        QCOMPARE(f.everything(), before);

        // Retrying the same lease must now succeed. This shows that the failed attempt left
        // nothing behind, such as a copy or flag, that would refuse or duplicate the retry.
        QVERIFY2(f.save(lease, &error), qPrintable(error));
        QCOMPARE(f.serverCopies(Room).size(), 1);
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
        // A reserved room is released by the retry. An unreserved room still carries its seeded
        // mark and has no zf_ydb rows, so both cases give the same text.
        QCOMPARE(f.reservation(), QStringLiteral("fjydzt=空闲\n")); // released, or never reserved
    }
};

// Two workstations save a lease at the same moment, of one room or for one tenant: one lease is stored, the other
// workstation is told why not and writes nothing.
class TestLettingRace : public QObject
{
    Q_OBJECT

private slots:
    void oneLeaseWins_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("sameRoom");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: one room, two tenants", e) << engine << true;
            QTest::addRow("%s: two rooms, one tenant", e) << engine << false;
        }
    }
    void oneLeaseWins()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(bool, sameRoom);
        RentOutFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // A second free room with the same prices, used by the rows where two rooms race for one
        // tenant.
        QVERIFY(f.exec(f.server, QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,bjts,rzjg,yzjg,czlx,fjzt,fjydzt) "
                                                "values('A-102','东区102室','单间',7,60,1200,'是','空闲','空闲')")));
        // In the "one room" row, the second lease changes tenant to 李四 and both target A-101. In
        // the "two rooms" row, both leases are for 张三 and the second targets A-102.
        QList<RentOut> leases{f.monthLease(), f.monthLease()};
        leases[0].zdlsh.clear();
        leases[1].zdlsh.clear();
        if (sameRoom) {
            leases[1].fkxm = QStringLiteral("李四");
            leases[1].fkiid =
                RentOutFixture::count(f.server, QStringLiteral("select iid from zf_fkxxb where fkxm='李四'"));
        } else {
            leases[1].fjbh = QStringLiteral("A-102");
        }
        // Each workstation gets its own scratch SQLite local database. The two therefore share
        // only the server, where the conflict must be detected.
        testdb::ScratchDatabase locals[2]{testdb::ScratchDatabase(Engine::Sqlite),
                                          testdb::ScratchDatabase(Engine::Sqlite)};
        QMutex lock;
        QStringList errors;
        int stored = 0;
        QSemaphore ready;
        QSemaphore go;
        // Runs on its own thread. It opens its own named connections, because a Qt SQL connection
        // may only be used by the thread that created it. It saves one lease and records the
        // outcome under the mutex.
        const auto workstation = [&](int index) {
            const QString server = QStringLiteral("race_server%1").arg(index);
            const QString local = QStringLiteral("race_local%1").arg(index);
            QString error;
            bool ok = openConnection(server, f.serverScratch.target(), &error);
            const QSqlDatabase localDb = ok ? locals[index].open(local) : QSqlDatabase();
            const QSqlDatabase serverDb = QSqlDatabase::database(server, false);
            // On PostgreSQL, a save that waits on the other's lock waits up to 30 seconds instead
            // of failing at once. This lets the loser see the winner's commit and report the
            // conflict.
            if (ok && engine == Engine::Postgres)
                execute(serverDb, QStringLiteral("set lock_timeout = '30s'"));
            // Each thread signals that its connections are ready and then blocks until the main
            // thread releases both. This way neither save starts before both threads are set up.
            ready.release();
            go.acquire();
            // A failed open or a closed local database counts as a lost save, with whatever error
            // the open left.
            ok = ok && localDb.isOpen() && RentOutSave(serverDb, localDb).save(leases[index], Code, UserId, &error);
            {
                const QMutexLocker locker(&lock);
                stored += ok ? 1 : 0;
                if (!ok)
                    errors << error;
            }
            closeConnection(server);
            closeConnection(local);
        };
        // QThread::create binds each thread to its index, which selects its lease, its local
        // database and its connection names.
        std::unique_ptr<QThread> threads[2]{std::unique_ptr<QThread>(QThread::create(workstation, 0)),
                                            std::unique_ptr<QThread>(QThread::create(workstation, 1))};
        for (const auto &thread : threads)
            thread->start();
        ready.acquire(2);
        go.release(2);
        // Both threads must finish within two minutes. A deadlock fails here instead of hanging
        // the run.
        for (const auto &thread : threads)
            QVERIFY(thread->wait(QDeadlineTimer(120000)));

        QCOMPARE(stored, 1);
        // The loser must give the specific conflict message. It is the room message when both
        // leases target one room, and the tenant message when both are for 张三.
        QCOMPARE(errors, QStringList{sameRoom ? RentOutSave::roomChangedMessage(Room)
                                              : RentOutSave::tenantLivingMessage(QStringLiteral("张三"))});
        // The server holds one rent line, one history row and one let room, so the losing save
        // wrote nothing.
        QCOMPARE(RentOutFixture::count(f.server, QStringLiteral("select count(*) from zf_fjsfmxlsb")), 1);
        QCOMPARE(RentOutFixture::count(f.server, QStringLiteral("select count(*) from zf_fjczbakb")), 1);
        QCOMPARE(RentOutFixture::count(f.server, QStringLiteral("select count(*) from zf_fjb where fjzt='已租'")), 1);
    }
};

LANTING_TEST(TestRentOut)
LANTING_TEST(TestLettingRace)
#include "tst_rentout.moc"
