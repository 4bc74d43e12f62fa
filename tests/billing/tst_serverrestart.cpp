/*
 * Runs a workstation against a real PostgreSQL server that the test starts in a temporary folder,
 * kills and restarts mid-session, then checks that the workstation's next save, settlement or
 * board refresh works over the same connection handles. initTestCase starts the server once. Each
 * data row builds a fresh Workstation, which clears the billing tables and seeds one let room and
 * one pending line, so counts start from a known state even though the server and its data folder
 * persist across rows. The second test stops and restarts that same data folder with and without
 * the scratch option and reads the fsync setting back.
 */
#include "app/databaseconnections.h"
#include "billing/billingfixture.h"
#include "billing/settlement.h"
#include "board/roomboard.h"
#include "common/testhome.h"
#include "common/testregistry.h"
#include "common/throwawayserver.h"

#include <QDir>
#include <QtTest>

using billing::PendingLines;
using billing::Settlement;

namespace {

// The only room seeded, so the board check expects it as the single tile.
const QString Room = QStringLiteral("R-201");

// One workstation as the program opens it: the local database and the server connection of the data module.
struct Workstation : FixtureSetup
{
    // Each step runs through require, and the && chains stop at the first failure, so ready() and
    // failure() report the first step that went wrong and later steps never run on a half-opened
    // workstation.
    explicit Workstation(const ConnectionTarget &target)
    {
        QString error;
        if (!require(data.openLocal(home.localDatabase(), &error) && data.connectServer(target, &error), error))
            return;
        // Copies of the data module's handles; after the crash the test checks that the server
        // copy is still open, so they must name the same connections the module reconnects.
        server = data.adoacccon();
        local = data.bdado();
        // The server outlives each data row, so rows left by an earlier row or test are removed
        // first; with them gone the save case can expect exactly 2 pending lines and the settle
        // case exactly 1 document.
        for (const char *table : {"zf_fjsfmxlsb", "zf_fjsfmxb", "zf_fjsfhzb", "zf_fjb"}) {
            if (!require(execute(server, QStringLiteral("delete from %1").arg(QLatin1String(table)), {}, &error),
                         error))
                return;
        }
        // The seeded 1200 line is why a later save counts 2 pending rows and a settlement leaves
        // 0.
        require(BillingFixture::insertLetRoom(server, Room, QStringLiteral("张三"), 7, &error), error) &&
            require(PendingLines(local, server).add(line(QStringLiteral("房租租金"), 1200), &error).has_value(), error);
    }

    static billing::PendingLine line(const QString &fymc, int amount)
    {
        return BillingFixture::line(Room, fymc, amount);
    }
    int count(const QString &sql) const { return BillingFixture::count(server, sql); }

    TestHome home;
    DatabaseConnections data;
    QSqlDatabase server;
    QSqlDatabase local;
};

} // namespace

// The office's server crashes and comes back while a workstation stays open: the workstation's very next save,
// settlement and board refresh succeed, without the program being restarted or anything reopened by hand. The
// server is one of the test's own, crashed for real.
class TestServerRestart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_data;
    int m_port = 0;
    bool m_started = false;

    // Defaults to a scratch server; an empty kind drops the fourth argument, which is how
    // onlyAScratchServerSkipsFlushing starts the office-style server.
    bool start(const QString &kind = QStringLiteral("scratch"))
    {
        QStringList arguments{QStringLiteral("start"), m_data, QString::number(m_port)};
        if (!kind.isEmpty())
            arguments << kind;
        return throwawayserver::pgScript(arguments);
    }
    // Restarts only if the crash reported success, and always restarts as a scratch server,
    // whatever kind was running before.
    bool crashAndRestart() { return throwawayserver::crash(m_bin, m_data) && start(); }
    ConnectionTarget target() const
    {
        ConnectionTarget target;
        // Loopback at the free port found in initTestCase; the other target fields keep their
        // defaults.
        target.engine = Engine::Postgres;
        target.host = QStringLiteral("127.0.0.1");
        target.port = m_port;
        return target;
    }

private slots:
    void initTestCase()
    {
        m_bin = throwawayserver::binaries();
        if (m_bin.isEmpty())
            QSKIP("no PostgreSQL server programs installed");
        QVERIFY(m_dir.isValid());
        // The server runs as postgres when the test runs as root: it must reach its data folder.
        QVERIFY(throwawayserver::openToServer(m_dir.path()));
        m_data = m_dir.filePath(QStringLiteral("data"));
        m_port = throwawayserver::freePort();
        QVERIFY(m_port > 0);
        // The assignment sits inside QVERIFY so that cleanupTestCase stops the server only if it
        // actually came up.
        QVERIFY(m_started = start());
    }

    void cleanupTestCase()
    {
        if (m_started)
            throwawayserver::pgScript({QStringLiteral("stop"), m_data});
    }

    void theNextActionSucceeds_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("saving a pending line") << "save";
        QTest::newRow("settling the room") << "settle";
        QTest::newRow("refreshing the board") << "board";
    }
    void theNextActionSucceeds()
    {
        QFETCH(QString, action);
        // A new workstation per row, opened before the crash, so the actions below run over
        // connections made to the server's previous life.
        Workstation w(target());
        QVERIFY2(w.ready(), w.failure());
        const Settlement settlement(w.local, w.server);
        QString error;
        // Prepared before the crash; the settle row then commits these lines over the restarted
        // server.
        const auto prepared = settlement.prepare(Room, &error);
        QVERIFY2(prepared, qPrintable(error));

        // Neither the workstation nor its handles are rebuilt after this point.
        QVERIFY(crashAndRestart());

        if (action == QLatin1String("save")) {
            QVERIFY2(PendingLines(w.local, w.server).add(Workstation::line(QStringLiteral("水费"), 30), &error),
                     qPrintable(error));
            // The seeded line plus the one just added.
            QCOMPARE(w.count(QStringLiteral("select count(*) from zf_fjsfmxlsb")), 2);
        } else if (action == QLatin1String("settle")) {
            // No discount, so the due and the received amounts both equal the prepared amount.
            const auto settled = settlement.settle(prepared->lines, {prepared->due, Decimal(), prepared->due},
                                                   {QStringLiteral("clerk"), QStringLiteral("002")}, &error);
            QVERIFY2(settled, qPrintable(error));
            QCOMPARE(w.count(QStringLiteral("select count(*) from zf_fjsfhzb")), 1);
            QCOMPARE(w.count(QStringLiteral("select count(*) from zf_fjsfmxb")), 1);
            // The one pending line leaves zf_fjsfmxlsb, so its count drops from 1 to 0 while one
            // summary row and one detail row appear.
            QCOMPARE(w.count(QStringLiteral("select count(*) from zf_fjsfmxlsb")), 0);
        } else {
            const auto tiles = board::RoomBoard(w.server).tiles(QString(), QDate(2024, 5, 6), &error);
            QVERIFY2(tiles, qPrintable(error));
            QCOMPARE(tiles->size(), 1);
            QCOMPARE(tiles->first().fjbh, Room);
        }
        // The handle the windows hold is the one that works again.
        QCOMPARE(w.data.adoacccon().connectionName(), DatabaseConnections::MainConnection);
        QVERIFY(w.server.isOpen());
    }

    // The office's server flushes every commit to disk; only a test's scratch server may skip it.
    void onlyAScratchServerSkipsFlushing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fsync");
        QTest::newRow("the office's server") << QString() << "on";
        QTest::newRow("a scratch server") << "scratch" << "off";
    }
    void onlyAScratchServerSkipsFlushing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fsync);
        // Stops whatever the previous row or test left running so the same data folder starts with
        // this row's kind; m_started is rewritten so cleanup only stops a server that came up.
        QVERIFY(throwawayserver::pgScript({QStringLiteral("stop"), m_data}));
        QVERIFY(m_started = start(kind));
        Workstation w(target());
        QVERIFY2(w.ready(), w.failure());
        // The empty kind expects on, the scratch kind expects off.
        QCOMPARE(scalar(w.server, QStringLiteral("show fsync")).toString(), fsync);
    }
};

LANTING_TEST(TestServerRestart)
#include "tst_serverrestart.moc"
