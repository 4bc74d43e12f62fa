#include "admin/backuprun.h"
#include "admin/businessdata.h"
#include "admin/runpause.h"
#include "app/operatorcontext.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/restorelock.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString ServerConnection = QStringLiteral("run_server");
constexpr int Bound = RunPause::Bound;

bool finish(BackupRun &run)
{
    QSignalSpy ended(&run, &BackupRun::finished);
    run.start();
    return ended.wait(Bound);
}
} // namespace

// Backups and restores on a thread and a connection of their own: cancelled, they leave nothing behind; while a
// restore runs, every workstation can tell.
class TestBackupRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init() { currentOperator().OperatorCode = QStringLiteral("admin"); }
    void cleanup()
    {
        closeConnection(ServerConnection);
        resetOperator();
    }

    // A backup cancelled part way leaves no file; a restore cancelled after it replaced the first tables leaves
    // every row as it was. Run to the end, the restore gives back the rows of the backup.
    void cancelledRunsLeaveNothingAndAFullRunRestores_data() { testdb::addEngineRows(); }
    void cancelledRunsLeaveNothingAndAFullRunRestores()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(ServerConnection);
        QString error;
        QVERIFY2(businessdata::seedEveryTable(db, &error), qPrintable(error));
        const QMap<QString, QStringList> backedUp = businessdata::tableRows(db);
        const QString path = m_dir.filePath(QStringLiteral("run-%1.ltbak").arg(QTest::currentDataTag()));

        BackupRun cancelled({BackupRun::Kind::Backup, scratch.target(), "server", path});
        RunPause atSecondTable(cancelled, QStringLiteral("正在备份第 2 张"));
        QSignalSpy ended(&cancelled, &BackupRun::finished);
        cancelled.start();
        QVERIFY(atSecondTable.reached());
        cancelled.cancel();
        atSecondTable.resume();
        QVERIFY(ended.wait(Bound));
        QVERIFY(!cancelled.succeeded() && cancelled.wasCancelled());
        QVERIFY(!QFile::exists(path) && !QFile::exists(path + ".part"));

        BackupRun backup({BackupRun::Kind::Backup, scratch.target(), "server", path});
        QVERIFY(finish(backup));
        QVERIFY2(backup.succeeded(), qPrintable(backup.errorText()));
        QVERIFY(execute(db, "delete from zf_fjsfmxb"));
        QVERIFY(execute(db, "update zf_fjb set fjmc='改过'"));
        const QMap<QString, QStringList> changed = businessdata::tableRows(db);

        BackupRun stopped({BackupRun::Kind::Restore, scratch.target(), {}, path});
        RunPause atThirdTable(stopped, QStringLiteral("正在恢复第 3 张"));
        QSignalSpy stoppedEnded(&stopped, &BackupRun::finished);
        stopped.start();
        QVERIFY(atThirdTable.reached());
        stopped.cancel();
        atThirdTable.resume();
        QVERIFY(stoppedEnded.wait(Bound));
        QVERIFY(!stopped.succeeded() && stopped.wasCancelled());
        QCOMPARE(businessdata::tableRows(db), changed);

        BackupRun restore({BackupRun::Kind::Restore, scratch.target(), {}, path});
        QVERIFY(finish(restore));
        QVERIFY2(restore.succeeded(), qPrintable(restore.errorText()));
        QMap<QString, QStringList> restored = businessdata::tableRows(db);
        QCOMPARE(restored.take("zf_czrzb").size(), backedUp.value("zf_czrzb").size() + 1);
        QMap<QString, QStringList> expected = backedUp;
        expected.remove("zf_czrzb");
        QCOMPARE(restored, expected);
    }

    // While a restore holds the server, a workstation whose statement ran out of time finds out that a restore
    // is running, even from inside its failed transaction; a second restore is refused at once and changes
    // nothing. Once the restore has ended, nothing says so any more.
    void aRunningRestoreIsKnownToEveryWorkstation_data() { testdb::addEngineRows(); }
    void aRunningRestoreIsKnownToEveryWorkstation()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(ServerConnection);
        QString error;
        QVERIFY2(businessdata::seedEveryTable(db, &error), qPrintable(error));
        const QString path = m_dir.filePath(QStringLiteral("known-%1.ltbak").arg(QTest::currentDataTag()));
        BackupRun backup({BackupRun::Kind::Backup, scratch.target(), "server", path});
        QVERIFY(finish(backup) && backup.succeeded());
        QVERIFY(!restoreRunning(db));

        BackupRun restore({BackupRun::Kind::Restore, scratch.target(), {}, path});
        RunPause afterTheRooms(restore, QStringLiteral("正在恢复第 2 张"));
        QSignalSpy ended(&restore, &BackupRun::finished);
        restore.start();
        QVERIFY(afterTheRooms.reached());
        QVERIFY(restoreRunning(db));
        if (engine == Engine::Postgres) {
            // The rooms are the restore's until it ends: this workstation's statement runs out of time, and its
            // transaction can run no other statement.
            Transaction transaction(db);
            QVERIFY(execute(db, "set local lock_timeout = '50ms'"));
            QString reason;
            QVERIFY(!execute(db, "update zf_fjb set fjmc='别处'", {}, &reason));
            QVERIFY2(reason.contains(QStringLiteral("服务器正在进行数据恢复")), qPrintable(reason));
            QVERIFY(restoreRunning(db));
        }
        BackupRun second({BackupRun::Kind::Restore, scratch.target(), {}, path});
        QVERIFY(finish(second));
        QCOMPARE(second.errorText(), QStringLiteral("服务器上正在进行另一次数据恢复，请等它完成后再试！"));

        afterTheRooms.resume();
        QVERIFY(ended.wait(Bound));
        QVERIFY2(restore.succeeded(), qPrintable(restore.errorText()));
        QVERIFY(!restoreRunning(db));
        QCOMPARE(scalar(db, "select count(*) from zf_czrzb where czdz='数据恢复'").toInt(), 1);
    }

    // A run that cannot reach its server says so in Chinese and writes nothing.
    void anUnreachableServerIsReportedAndNoFileWritten()
    {
        const QString path = m_dir.filePath(QStringLiteral("nowhere.ltbak"));
        const QString missing = m_dir.filePath(QStringLiteral("gone/server.db"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^backup: cannot connect to ")));
        BackupRun run({BackupRun::Kind::Backup, ConnectionTarget::sqliteFile(missing, false), "gone", path});
        QVERIFY(finish(run));
        QVERIFY(!run.succeeded() && !run.wasCancelled());
        QVERIFY2(run.errorText().startsWith(QStringLiteral("无法连接服务器数据库")), qPrintable(run.errorText()));
        QVERIFY(!QFile::exists(path) && !QFile::exists(missing));
    }
};

LANTING_TEST(TestBackupRun)
#include "tst_backuprun.moc"
