/*
 * Checks that when the server commits but its reply to the workstation is lost, a pending line or
 * a settled document exists exactly once. `ProxiedFixture` opens a second PostgreSQL connection
 * that runs through `LostReplyProxy`; the test arms the proxy to drop the next commit reply and
 * then, per row, either serves again or refuses connections. The workstation writes through
 * `proxied`, while every check reads through the fixture's direct `server` connection and the
 * local database. When the server stays out of reach, the write reports that its outcome cannot be
 * known, and a later listing of the room reconciles the local copies against what the server
 * actually holds.
 */
#include "billing/billingfixture.h"
#include "billing/lostreplyproxy.h"
#include "billing/settlement.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "data/serverreach.h"
#include "data/workstationidentity.h"

#include <QtTest>

using billing::PendingLine;
using billing::PendingLines;
using billing::Settlement;
using Afterwards = LostReplyProxy::Afterwards;

// Needed so that `QFETCH` can read the enum from a data column.
Q_DECLARE_METATYPE(LostReplyProxy::Afterwards)

namespace {

const QString Room = QStringLiteral("A-101");
// Connection name used both to add the proxied connection and to close it in the destructor.
const QString ProxiedName = QStringLiteral("billing_proxied");

// The fixture's server, reached through the proxy.
struct ProxiedFixture : BillingFixture
{
    // If the base fixture is not ready or the room cannot be added, the constructor returns before
    // creating the proxy, so `proxy` stays null; each test checks `ready()` first.
    ProxiedFixture() : BillingFixture(Engine::Postgres)
    {
        if (!ready() || !require(addLetRoom(Room), QStringLiteral("room")))
            return;
        const ConnectionTarget target = serverScratch.target();
        // The proxy forwards to the port of the scratch server that the direct connection uses.
        proxy = std::make_unique<LostReplyProxy>(quint16(target.port));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), ProxiedName);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(proxy->port());
        db.setDatabaseName(target.database);
        db.setUserName(target.user);
        db.setPassword(target.password);
        // `connect_timeout` bounds how long a connection attempt waits while the proxy is
        // refusing.
        db.setConnectOptions(QStringLiteral("sslmode=disable;connect_timeout=5"));
        // Numeric columns come back without rounding through floating point, matching the direct
        // connection's handling of amounts.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        require(db.open(), QStringLiteral("no connection through the proxy: ") + db.lastError().text());
        proxied = db;
    }
    ~ProxiedFixture()
    {
        // Drops the fixture's own handle to the connection before it is closed by name, so that
        // handle is no longer held when the connection is removed.
        proxied = QSqlDatabase();
        closeConnection(ProxiedName);
    }

    // Always counts over the direct connection, so the checks never depend on the proxy.
    int count(const QString &sql) const { return BillingFixture::count(server, sql); }

    std::unique_ptr<LostReplyProxy> proxy;
    QSqlDatabase proxied;
    TestClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 30))};
};

// Both tests run once with the server answering again and once with it staying out of reach after
// the lost reply.
void addAfterwardsRows()
{
    QTest::addColumn<Afterwards>("afterwards");
    QTest::newRow("server answers again") << Afterwards::Serve;
    QTest::newRow("server out of reach") << Afterwards::Refuse;
}

} // namespace

// The server commits but its reply never reaches the workstation: the workstation ends up with exactly one line or
// one document, never none and never two, and says it cannot tell while the server is out of reach.
class TestLostReply : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every test here needs the PostgreSQL test server, which the proxy sits in front of.
        if (!testdb::postgresAvailable())
            QSKIP("PostgreSQL test server not running (LANTING_TEST_PG_PORT unset)");
    }

    void aSavedLineStaysOnce_data() { addAfterwardsRows(); }
    void aSavedLineStaysOnce()
    {
        QFETCH(Afterwards, afterwards);
        ProxiedFixture f;
        QVERIFY2(f.ready(), f.failure());
        // The line is written locally and to the server through the proxy, so the armed fault hits
        // this write's commit.
        const PendingLines lines(f.local, f.proxied);
        f.proxy->loseNextCommitReply(afterwards);
        QString error;
        const std::optional<int> key = lines.add(BillingFixture::line(Room, QStringLiteral("押金"), 500), &error);
        // Confirms that the fault actually struck, so a passing row really went through a lost
        // reply.
        QVERIFY(f.proxy->replyLost());
        if (afterwards == Afterwards::Serve) {
            QVERIFY2(key, qPrintable(error));
        } else {
            QVERIFY(!key);
            QVERIFY2(error.contains(QStringLiteral("无法确定")), qPrintable(error));
            f.proxy->serveAgain();
            // The connection must answer again before `dropOrphans` can compare the local copies
            // with the server.
            QVERIFY(reachServer(f.proxied));
            // The next listing of the room settles it: the server holds the line, so the local copy stays.
            QCOMPARE(PendingLines(f.local, f.proxied).dropOrphans(Room, &error).value_or(-1), 0);
        }
        // Both branches must end in the same state: one local copy, matching the one server copy.
        QCOMPARE(f.localCopies(Room).size(), 1);
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
        // The server copy carries this workstation's identity.
        QCOMPARE(BillingFixture::count(f.server, QStringLiteral("select count(*) from zf_fjsfmxlsb where gzzid= :g"),
                                       {{QStringLiteral("g"), workstationIdentity(f.local).value_or(QString())}}),
                 1);
    }

    void aSettledDocumentIsReportedSettled_data() { addAfterwardsRows(); }
    void aSettledDocumentIsReportedSettled()
    {
        QFETCH(Afterwards, afterwards);
        ProxiedFixture f;
        QVERIFY2(f.ready(), f.failure());
        // These lines are added over the direct server connection, so only `settle`, which goes
        // through the proxy, meets the lost reply.
        QVERIFY(PendingLines(f.local, f.server).add(BillingFixture::line(Room, QStringLiteral("房租租金"), 1200)));
        QVERIFY(PendingLines(f.local, f.server).add(BillingFixture::line(Room, QStringLiteral("水费"), 30)));
        const Settlement settlement(f.local, f.proxied);
        QString error;
        const auto prepared = settlement.prepare(Room, &error);
        QVERIFY2(prepared, qPrintable(error));
        f.proxy->loseNextCommitReply(afterwards);
        bool unknown = false;
        // `unknown` is set when the commit's outcome cannot be told; `error` then describes that
        // uncertainty instead of a failure.
        const auto settled =
            settlement.settle(prepared->lines, {prepared->due, {}, prepared->due},
                              {QStringLiteral("clerk"), QStringLiteral("002")}, &error, nullptr, &unknown);
        QVERIFY(f.proxy->replyLost());
        if (afterwards == Afterwards::Serve) {
            QVERIFY2(settled, qPrintable(error));
            QCOMPARE(settled->zdlsh, QStringLiteral("SF24050600200001"));
            QVERIFY(settled->warning.isEmpty());
            QVERIFY(!unknown);
        } else {
            QVERIFY(!settled);
            QVERIFY(unknown);
            // The message names the document number and must not claim that nothing was saved,
            // since the server did commit.
            QVERIFY2(error.contains(QStringLiteral("SF24050600200001")) && !error.contains(QStringLiteral("没有保存")),
                     qPrintable(error));
            // The local copies wait for the next listing of the room, which finds the document settled.
            QCOMPARE(f.localCopies(Room).size(), 2);
            f.proxy->serveAgain();
            QVERIFY(reachServer(f.proxied));
            // Preparing the room again finds the document on the server and drops both stale local
            // copies instead of offering them for settlement a second time.
            const auto again = settlement.prepare(Room, &error);
            QVERIFY2(again, qPrintable(error));
            QCOMPARE(again->dropped, 2);
            QVERIFY(again->lines.isEmpty());
        }
        // In both branches, one document header and its two lines are settled, and no pending copy
        // is left on either side.
        QCOMPARE(f.count(QStringLiteral("select count(*) from zf_fjsfhzb")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from zf_fjsfmxb")), 2);
        QCOMPARE(f.serverCopies(Room), QStringList());
        QCOMPARE(f.localCopies(Room), QStringList());
    }
};

LANTING_TEST(TestLostReply)
#include "tst_lostreply.moc"
