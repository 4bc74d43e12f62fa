/*
 * Runs a throwaway PostgreSQL primary with a synchronous standby and checks three things: which
 * server a two-server field connects to, switching synchronous replication, and settling
 * workstations carrying on after the primary is crashed and the standby promoted. initTestCase
 * starts the primary, seeds the rooms, builds the standby and turns synchronous mode on, and every
 * slot relies on that setup and on the two ports it picked. QtTest runs the slots in declaration
 * order, so the last row of synchronousSwitch leaves synchronous mode on for the failover slot.
 * Workstation wraps one child process and parses its report lines, and settleUntil polls all of
 * them until each has enough reports on a given port.
 */
#include "common/testregistry.h"
#include "common/throwawayserver.h"
#include "data/database.h"
#include "data/query.h"
#include "data/schema.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Workstation processes started by the failover slot; each gets its index as an argument.
constexpr int Workstations = 3;
// Rooms R1 to R3 are inserted on the primary, and the count is also passed to every workstation.
constexpr int Rooms = 3;

// One report line of the form "settled <room> <zdlsh> <port>", as readReports splits it.
struct Settled
{
    QString room;
    QString zdlsh;
    // Port of the server the workstation says it settled on; settledOn counts by it to tell
    // primary reports from standby reports.
    int port = 0;
};

// A workstation process and what it has reported so far.
struct Workstation
{
    // Created with each Workstation, so a vector built with a count holds one process per element,
    // and the struct can only be moved, not copied.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QList<Settled> settled;

    // Consumes only complete lines, so a partial line stays buffered for the next call; any line
    // that is not exactly four words starting with "settled" is dropped.
    void readReports()
    {
        while (process->canReadLine()) {
            const QStringList words = QString::fromUtf8(process->readLine()).trimmed().split(u' ');
            if (words.size() == 4 && words.at(0) == QLatin1String("settled"))
                settled.append({words.at(1), words.at(2), words.at(3).toInt()});
        }
    }
    // What went wrong, for the failure message: how it ended and its last complaints.
    QString account() const
    {
        const QStringList complaints = QString::fromUtf8(process->readAllStandardError()).split(u'\n');
        return QStringLiteral("state %1, exit %2: %3")
            .arg(process->state())
            .arg(process->exitCode())
            .arg(complaints.mid(std::max<qsizetype>(0, complaints.size() - 5)).join(u'\n'));
    }
    // How many reports name this port, e.g. 3 once a workstation has reported three settlements on
    // the standby.
    qsizetype settledOn(int port) const
    {
        return std::count_if(settled.cbegin(), settled.cend(), [port](const Settled &s) { return s.port == port; });
    }
};

} // namespace

// A primary and its synchronous standby on two ports of their own, the office's server field naming both: the
// program works on the writable one, and when the primary dies under settling workstations and the standby is
// promoted, the workstations go on on it, every settlement they were told succeeded is there, and no document
// number is given twice.
class TestStandby : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder of the server programs; an empty value means initTestCase skipped, and
    // cleanupTestCase checks for that.
    QString m_bin;
    // Both ports come from freePort in initTestCase and are shared by every slot.
    int m_primaryPort = 0;
    int m_standbyPort = 0;

    QString primaryDir() const { return m_dir.filePath(QStringLiteral("primary")); }
    QString standbyDir() const { return m_dir.filePath(QStringLiteral("standby")); }
    // Primary first, then standby, comma separated; this is the field each failover workstation is
    // given.
    QString bothServers() const
    {
        return QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(m_primaryPort).arg(m_standbyPort);
    }
    // Parses the host list from the field, then fixes the database to ltczgl for every connection
    // in this test.
    static ConnectionTarget serverTarget(const QString &field)
    {
        ConnectionTarget target = ConnectionTarget::fromServerField(field);
        target.database = QStringLiteral("ltczgl");
        return target;
    }

    // Connects straight to the primary, ensures the schema, then inserts the rooms one by one. ok
    // stops the loop at the first failure, and the connection is closed on every path. It runs
    // before the standby is built in initTestCase.
    bool prepareRooms() const
    {
        const QString name = QStringLiteral("standby_setup");
        QString error;
        bool ok = openConnection(name, serverTarget(QStringLiteral("127.0.0.1:%1").arg(m_primaryPort)), &error) &&
                  schema::ensure(QSqlDatabase::database(name, false), &error);
        for (int room = 1; ok && room <= Rooms; ++room)
            ok = execute(QSqlDatabase::database(name, false),
                         QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjzt,fkiid,fkxm) values(:r,:r,'已租',0,'')"),
                         {{QStringLiteral("r"), QStringLiteral("R%1").arg(room)}}, &error);
        if (!ok)
            qWarning() << error;
        closeConnection(name);
        return ok;
    }

    // Reads the workstations' reports until each has settled `count` times on the server of `port`.
    static bool waitForSettlements(std::vector<Workstation> &workstations, int port, int count)
    {
        // A timeout or an exited workstation logs every process's account, not only the one that
        // failed.
        const bool settled = settleUntil(workstations, port, count);
        if (!settled) {
            for (const Workstation &workstation : workstations)
                qWarning() << workstation.account();
        }
        return settled;
    }
    static bool settleUntil(std::vector<Workstation> &workstations, int port, int count)
    {
        // One 60-second budget covers the whole wait, not each workstation.
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            bool all = true;
            for (Workstation &workstation : workstations) {
                // A workstation that has exited can report nothing more, so the wait fails at once
                // instead of running out the deadline.
                if (workstation.process->state() == QProcess::NotRunning)
                    return false;
                // Waits at most 20 ms, and only when no full line is buffered, so one quiet
                // process barely delays reading the others.
                if (!workstation.process->canReadLine())
                    workstation.process->waitForReadyRead(20);
                workstation.readReports();
                // Every workstation must reach the count on this port: with count 3 and 3, 2 and 3
                // reports on the port, the loop goes round again.
                all = all && workstation.settledOn(port) >= count;
            }
            if (all)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // No server programs found gives an empty path and skips the whole test case.
        m_bin = throwawayserver::binaries();
        if (m_bin.isEmpty())
            QSKIP("PostgreSQL server programs not installed (/usr/lib/postgresql/*/bin)");
        QVERIFY(m_dir.isValid());
        // Under root the servers run as postgres, which must reach their folders.
        QVERIFY(throwawayserver::openToServer(m_dir.path()));
        // The two ports must be distinct; the check below also rejects a failed lookup returning
        // zero or less.
        m_primaryPort = throwawayserver::freePort();
        m_standbyPort = throwawayserver::freePort();
        QVERIFY(m_primaryPort > 0 && m_standbyPort > 0 && m_primaryPort != m_standbyPort);
        // Order matters: start the primary, seed the rooms, build the standby from it, then turn
        // synchronous mode on.
        QVERIFY(throwawayserver::pgScript(
            {QStringLiteral("start"), primaryDir(), QString::number(m_primaryPort), QStringLiteral("scratch")}));
        QVERIFY(prepareRooms());
        QVERIFY(throwawayserver::pgScript({QStringLiteral("standby"), primaryDir(), QString::number(m_primaryPort), standbyDir(),
                          QString::number(m_standbyPort), QStringLiteral("scratch")}));
        QVERIFY(throwawayserver::pgScript({QStringLiteral("sync"), primaryDir(), QStringLiteral("on")}));
    }

    // Nothing was started when initTestCase skipped. Stop results are ignored here.
    void cleanupTestCase()
    {
        if (m_bin.isEmpty())
            return;
        throwawayserver::pgScript({QStringLiteral("stop"), standbyDir()});
        // The primary is dead after the failover; its stale pid file makes a stop fail, which is fine.
        throwawayserver::pgScript({QStringLiteral("stop"), primaryDir()});
    }

    // The first two rows only change the order of the field; the third gives the standby with no
    // primary listed.
    void writableServerChosen_data()
    {
        QTest::addColumn<bool>("standbyFirst");
        QTest::addColumn<bool>("standbyAlone");
        QTest::newRow("primary first") << false << false;
        QTest::newRow("standby first") << true << false;
        QTest::newRow("the standby alone is refused") << true << true;
    }
    void writableServerChosen()
    {
        QFETCH(bool, standbyFirst);
        QFETCH(bool, standbyAlone);
        const QString primary = QStringLiteral("127.0.0.1:%1").arg(m_primaryPort);
        const QString standby = QStringLiteral("127.0.0.1:%1").arg(m_standbyPort);
        // The standby alone, or the two servers in the row's order.
        const QString field = standbyAlone   ? standby
                              : standbyFirst ? standby + u',' + primary
                                             : primary + u',' + standby;
        const QString name = QStringLiteral("standby_chosen");
        QString error;
        const bool opened = openConnection(name, serverTarget(field), &error);
        // With only the standby listed the open must fail; with both listed it must succeed
        // whatever the order, and land on the primary's port.
        if (standbyAlone) {
            QVERIFY(!opened);
        } else {
            QVERIFY2(opened, qPrintable(error));
            // inet_server_port reports the port of the server actually reached, which tells
            // primary from standby.
            QCOMPARE(scalar(QSqlDatabase::database(name, false), QStringLiteral("select inet_server_port()")).toInt(),
                     m_primaryPort);
        }
        closeConnection(name);
    }

    // Commits wait for the standby only while synchronous replication is on; switching it needs a standby there.
    void synchronousSwitch_data()
    {
        QTest::addColumn<bool>("onStandby");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("syncState");
        // This row asks the standby's folder to turn synchronous mode on and expects a refusal;
        // the primary keeps the state the previous run left.
        QTest::newRow("on where no standby follows is refused") << true << "on"
                                                                << "sync";
        QTest::newRow("off") << false << "off"
                             << "async";
        QTest::newRow("on") << false << "on"
                            << "sync";
    }
    void synchronousSwitch()
    {
        QFETCH(bool, onStandby);
        QFETCH(QString, state);
        QFETCH(QString, syncState);
        // The script must fail on the standby and succeed on the primary: its result is compared
        // with !onStandby.
        QCOMPARE(throwawayserver::pgScript({QStringLiteral("sync"), onStandby ? standbyDir() : primaryDir(), state}), !onStandby);
        const QString name = QStringLiteral("standby_sync");
        QString error;
        QVERIFY2(openConnection(name, serverTarget(QStringLiteral("127.0.0.1:%1").arg(m_primaryPort)), &error),
                 qPrintable(error));
        // pg_stat_replication on the primary lists the standby under application name
        // lanting_standby; its sync_state must match the row.
        const QString answered = scalar(QSqlDatabase::database(name, false),
                                        QStringLiteral("select sync_state from pg_stat_replication where "
                                                       "application_name = 'lanting_standby'"))
                                     .toString();
        closeConnection(name);
        QCOMPARE(answered, syncState);
    }

    void standbyTakesOverWhileSettling()
    {
        // Creating this file is how the slot ends the workstations, both at the end and in the
        // scope guard; each is given its path.
        const QString stopFile = m_dir.filePath(QStringLiteral("stop"));
        std::vector<Workstation> workstations(Workstations);
        // Each process gets the two-server field, the database, a local file of its own, its
        // index, the room count and the stop-file path.
        for (int w = 0; w < Workstations; ++w)
            workstations[w].process->start(QStringLiteral(FAILOVER_WORKSTATION),
                                           {bothServers(), QStringLiteral("ltczgl"),
                                            m_dir.filePath(QStringLiteral("workstation%1.db").arg(w)),
                                            QString::number(w), QString::number(Rooms), stopFile});
        // Also runs when a QVERIFY returns early: it creates the stop file and gives each process
        // 30 s before killing it, so none outlives the slot.
        const auto stopWorkstations = qScopeGuard([&] {
            QFile(stopFile).open(QIODevice::WriteOnly);
            for (Workstation &workstation : workstations) {
                if (!workstation.process->waitForFinished(30000))
                    workstation.process->kill();
            }
        });
        // Three settlements each on the primary first, so the crash lands while the workstations
        // are settling.
        QVERIFY(waitForSettlements(workstations, m_primaryPort, 3));
        // Crash the primary, then promote the standby; the workstations are never told to
        // reconnect.
        QVERIFY(throwawayserver::crash(m_bin, primaryDir()));
        QVERIFY(throwawayserver::pgScript({QStringLiteral("promote"), standbyDir()}));
        // Each workstation must then report three settlements on the standby's port.
        QVERIFY(waitForSettlements(workstations, m_standbyPort, 3));

        // A normal stop: each process must finish within 30 s and exit with code 0.
        QVERIFY(QFile(stopFile).open(QIODevice::WriteOnly));
        QList<Settled> told;
        for (Workstation &workstation : workstations) {
            QVERIFY(workstation.process->waitForFinished(30000));
            QCOMPARE(workstation.process->exitCode(), 0);
            workstation.readReports();
            // Reports are read once more after exit to pick up the last lines, then gathered from
            // every workstation and both ports.
            told += workstation.settled;
        }

        const QString name = QStringLiteral("standby_promoted");
        QString error;
        // Checks run directly against the promoted standby.
        QVERIFY2(openConnection(name, serverTarget(QStringLiteral("127.0.0.1:%1").arg(m_standbyPort)), &error),
                 qPrintable(error));
        {
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            QSet<QString> numbers;
            for (const Settled &settled : std::as_const(told)) {
                // A room plus zdlsh reported twice, on either server, fails the test.
                QVERIFY2(!numbers.contains(settled.room + u' ' + settled.zdlsh),
                         qPrintable(settled.zdlsh + " told twice"));
                numbers.insert(settled.room + u' ' + settled.zdlsh);
                // Each settlement a workstation reported must be present exactly once on the new
                // primary.
                QVERIFY2(
                    scalar(db, QStringLiteral("select count(*) from zf_fjsfhzb where fjbh = :r and zdlsh = :z"),
                           {{QStringLiteral("r"), settled.room}, {QStringLiteral("z"), settled.zdlsh}})
                            .toInt() == 1,
                    qPrintable(
                        QStringLiteral("%1 %2 told settled, not on the new primary").arg(settled.room, settled.zdlsh)));
            }
            // No room may hold a zdlsh twice, including documents that no workstation reported.
            QCOMPARE(
                scalar(db, QStringLiteral("select count(*) from (select fjbh, zdlsh from zf_fjsfhzb group by fjbh, "
                                          "zdlsh having count(*) > 1) d"))
                    .toInt(),
                0);
            // No half document came over: every document's lines add up to its amount.
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_fjsfhzb h where h.ysfje <> (select "
                                               "coalesce(sum(d.ssje), 0) from zf_fjsfmxb d where d.fjbh = h.fjbh and "
                                               "d.zdlsh = h.zdlsh)"))
                         .toInt(),
                     0);
        }
        closeConnection(name);
    }
};

LANTING_TEST(TestStandby)
#include "tst_standby.moc"
