/*
 * Checks that while another workstation keeps a room or tenant row locked in an open transaction,
 * settling or renting out that room fails with a held-elsewhere message and leaves every billing
 * table unchanged. HeldFixture builds on BillingFixture. It adds a let room with a pending rent
 * line, a free room and an unregistered tenant, then opens a second connection under the Holder
 * name. The test snapshots written(), takes the lock through hold() and runs the action. It then
 * releases the lock, compares the snapshot, and repeats the action to show it now succeeds.
 */
#include "billing/billingfixture.h"
#include "billing/rentout.h"
#include "billing/settlement.h"
#include "common/testregistry.h"

#include <QtTest>

using billing::PendingLines;
using billing::RentOut;
using billing::RentOutSave;
using billing::Settlement;

namespace {

const QString LetRoom = QStringLiteral("A-101");
const QString FreeRoom = QStringLiteral("A-102");
const QString Holder = QStringLiteral("held_elsewhere");

// The lock timeout of the connections opened meanwhile, shortened for a test; the program's own is a few seconds.
struct ShortLockTimeout
{
    // Base classes are built in the order listed, so these limits are set before BillingFixture
    // opens its connections and restored only after BillingFixture is destroyed; the restore uses
    // a default SessionLimits.
    ShortLockTimeout() { setSessionLimits({150, 30000}); }
    ~ShortLockTimeout() { setSessionLimits(SessionLimits()); }
};

// A workstation whose room (or tenant) another workstation holds in an open transaction.
struct HeldFixture : ShortLockTimeout, BillingFixture
{
    explicit HeldFixture(Engine engine) : BillingFixture(engine)
    {
        QString error;
        // Any failed step returns at once, so tenant stays 0 and no Holder connection is opened;
        // the test checks ready() right after construction.
        if (!ready() || !addLetRoom(LetRoom) ||
            !exec(server,
                  QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,"
                                 "fjydzt,sffj,yfsl,zqts,rs,fkiid) values(:fjbh,'东区102室','单间',7,60,"
                                 "1200,0,0,'是','空闲','空闲','是',0,0,0,0)"),
                  {{QStringLiteral("fjbh"), FreeRoom}}) ||
            !exec(server, QStringLiteral("insert into zf_fkxxb(fkxm,sfrz) values('李四','否')")))
            return;
        // count reads the query's single value, here the new tenant's iid, which rentOut() puts in
        // fkiid.
        tenant = count(server, QStringLiteral("select iid from zf_fkxxb where fkxm='李四'"));
        // A pending rent line of 1200 on the let room gives settle() something to prepare; the
        // Holder connection is opened only if adding it succeeded, because && stops at the first
        // failed require.
        const billing::PendingLine rent = line(LetRoom, QStringLiteral("房租租金"), 1200);
        require(PendingLines(local, server).add(rent, &error).has_value(), error) &&
            require(openConnection(Holder, serverScratch.target(), &error), error);
    }
    ~HeldFixture()
    {
        // The held transaction is released before its connection is closed.
        holding.reset();
        closeConnection(Holder);
    }

    // Another workstation's transaction that holds the row until the fixture goes (the whole file on SQLite).
    bool hold(const QString &sql, const QVariantMap &params)
    {
        // Passing false looks up the already opened Holder connection without opening it again.
        const QSqlDatabase other = QSqlDatabase::database(Holder, false);
        // On SQLite, taking the immediate transaction is itself the hold on the whole file, so the
        // statement is skipped there; on other engines its row lock lasts until holding is reset.
        holding = std::make_unique<Transaction>(other, Transaction::Mode::Immediate);
        QString error;
        return (holding->isActive() || fail(holding->errorText())) &&
               (engineOf(other) == Engine::Sqlite || execute(other, sql, params, &error) || fail(error));
    }

    bool settle(QString *error) const
    {
        // A failed prepare returns false with its error already in *error, without calling settle.
        const Settlement settlement(local, server);
        const auto prepared = settlement.prepare(LetRoom, error);
        return prepared && settlement
                               .settle(prepared->lines, {prepared->due, Decimal(), prepared->due},
                                       {QStringLiteral("clerk"), QStringLiteral("002")}, error)
                               .has_value();
    }

    bool rentOut(QString *error) const
    {
        RentOut lease;
        lease.fjbh = FreeRoom;
        lease.fjmc = QStringLiteral("东区102室");
        lease.fjlx = QStringLiteral("单间");
        lease.fkxm = QStringLiteral("李四");
        lease.fkiid = tenant;
        lease.ksrq = QDate(2024, 5, 6);
        lease.count = 1;
        // With a start of 2024-05-06 and one month, leaseEnd gives 2024-06-05, the day before the
        // same date a month later.
        lease.dqrq = billing::leaseEnd(lease.ksrq, lease.count, billing::LeaseUnit::ByMonth);
        lease.ysfje = lease.ssje = Decimal(1200);
        return RentOutSave(server, local).save(lease, QStringLiteral("clerk"), QStringLiteral("002"), error);
    }

    // Everything the two actions could write, on both sides.
    QStringList written() const
    {
        // Seven counts are turned into strings so the before and after snapshots compare as one
        // list; one changed row in any table fails the test.
        return {QString::number(count(server, QStringLiteral("select count(*) from zf_fjsfhzb"))),
                QString::number(count(server, QStringLiteral("select count(*) from zf_fjsfmxb"))),
                QString::number(count(server, QStringLiteral("select count(*) from zf_fjsfmxlsb"))),
                QString::number(count(local, QStringLiteral("select count(*) from zf_fjsfmxlsb"))),
                QString::number(count(server, QStringLiteral("select count(*) from zf_fjczbakb"))),
                QString::number(count(server, QStringLiteral("select count(*) from zf_fjb where fjzt='已租'"))),
                QString::number(count(server, QStringLiteral("select count(*) from zf_fkxxb where sfrz='是'")))};
    }

    // Set from the query above; rentOut() passes it as the tenant's iid.
    int tenant = 0;
    // Null while nothing is held; resetting it ends the hold.
    std::unique_ptr<Transaction> holding;
};

} // namespace

// A workstation holding a room (or tenant) in an unfinished action: another one's settlement or rent-out of it
// ends within the lock timeout with a message naming what is held, and writes nothing.
class TestHeldRows : public QObject
{
    Q_OBJECT

private slots:
    void anActionOnAHeldRowStopsAndWritesNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("heldRow");
        QTest::addColumn<QString>("message");
        // The :key placeholder is bound in the test to the room number or tenant name that the
        // action touches.
        const QString lockRoom = QStringLiteral("select * from zf_fjb where fjbh= :key for update");
        const QString lockTenant = QStringLiteral("select * from zf_fkxxb where fkxm= :key for update");
        QTest::newRow("postgres: settlement of a held room")
            << Engine::Postgres << "settle" << lockRoom << heldElsewhereMessage(QStringLiteral("房间") + LetRoom);
        QTest::newRow("postgres: rent-out of a held room")
            << Engine::Postgres << "rent" << lockRoom << heldElsewhereMessage(QStringLiteral("房间") + FreeRoom);
        QTest::newRow("postgres: rent-out to a held tenant")
            << Engine::Postgres << "rent" << lockTenant << heldElsewhereMessage(QStringLiteral("房客李四"));
        // The whole file is held on SQLite: the busy wait, at whichever write comes first, ends with the same
        // plain words, without a room.
        const QString busy = failureSentence(DatabaseFailure::LockTimeout);
        // SQLite rows pass no statement, because hold() does not run it there.
        QTest::newRow("sqlite: settlement") << Engine::Sqlite << "settle" << QString() << busy;
        QTest::newRow("sqlite: rent-out") << Engine::Sqlite << "rent" << QString() << busy;
    }
    void anActionOnAHeldRowStopsAndWritesNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, action);
        QFETCH(QString, heldRow);
        QFETCH(QString, message);
        HeldFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const QStringList before = f.written();
        // A tenant lock is keyed by 李四; otherwise settle locks LetRoom and rent-out locks
        // FreeRoom.
        const QString key = heldRow.contains(QLatin1String("zf_fkxxb")) ? QStringLiteral("李四")
                            : action == QLatin1String("settle")         ? LetRoom
                                                                        : FreeRoom;
        QVERIFY2(f.hold(heldRow, {{QStringLiteral("key"), key}}), f.failure());

        QString error;
        QVERIFY(!(action == QLatin1String("settle") ? f.settle(&error) : f.rentOut(&error)));
        // On Postgres the message must match exactly; on SQLite only the busy sentence has to
        // appear in the error.
        if (engine == Engine::Postgres)
            QCOMPARE(error, message);
        else
            QVERIFY2(error.contains(message), qPrintable(error));

        // The hold is ended before the counts are taken and before the retry, which would
        // otherwise meet the same lock.
        f.holding.reset();
        QCOMPARE(f.written(), before);
        // Once the other workstation is done, the same action goes through.
        QVERIFY2(action == QLatin1String("settle") ? f.settle(&error) : f.rentOut(&error), qPrintable(error));
    }
};

LANTING_TEST(TestHeldRows)
#include "tst_heldrows.moc"
