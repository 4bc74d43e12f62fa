/*
 * Starts the built program as a child process with the backup command line and checks both kinds
 * of outcome. A successful run writes a file with no display present, and the backup window can
 * then restore every row from it. A failed run prints a Chinese message on stderr, nothing on
 * stdout, exits non-zero and leaves neither the file nor its ".part" companion. runProgram takes
 * the system environment, removes the display variables and adds the caller's entries, and cleanup
 * unsets the PostgreSQL variables so that none carries over into the next test.
 */
#include "admin/businessdata.h"
#include "admin/runpause.h"
#include "admin/ui/adminfixture.h"
#include "admin/ui/backupwindow.h"
#include "common/testregistry.h"
#include "platform/ui/filechooser.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct ProgramRun
{
    // -1 and empty output stand for a run that timed out or did not exit normally, and that value
    // fails every exit-code check.
    int code = -1;
    QString out;
    QString err;
};

// The program itself, as cron runs it: no display, and the server only as the command line names it.
ProgramRun runProgram(const QStringList &arguments, const QMap<QString, QString> &environment = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // The caller's entries go in after the removal, for example LANTING_PG_PORT=1 for the
    // unreachable host row.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LANTING_EXECUTABLE), arguments);
    // The wait is limited to RunPause::Bound, so a run that hangs fails the test and does not
    // stall it.
    if (!process.waitForFinished(RunPause::Bound) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Both streams are decoded as UTF-8 because the messages being checked are Chinese.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QMap<QString, QStringList> withoutAuditTrail(QMap<QString, QStringList> rows)
{
    // zf_czrzb is left out of both snapshots, since the runs between them may add audit rows.
    rows.remove(QStringLiteral("zf_czrzb"));
    return rows;
}
} // namespace

// lanting --backup FILE --server SERVER: the backup file of the window, written without a display, or a Chinese
// message, a non-zero exit and no file.
class TestBackupCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void cleanup()
    {
        // The fixture sets the operator at work, so it is reset for the next test.
        resetOperator();
        qunsetenv("LANTING_PG_PORT");
        qunsetenv("LANTING_PG_DATABASE");
    }

    // The nightly backup of either engine, restored through the window, gives back every row.
    void headlessBackupRestoresThroughTheWindow_data() { testdb::addEngineRows(); }
    void headlessBackupRestoresThroughTheWindow()
    {
        LANTING_FETCH_ENGINE(engine);
        AdminFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QString error;
        QVERIFY2(businessdata::seedEveryTable(f.db(), &error), qPrintable(error));
        // This server text goes unchanged to --server, and the restore question must later repeat
        // it.
        const QString server = f.scratch.serverField();
        const QMap<QString, QStringList> before = businessdata::tableRows(f.db());

        // The data tag in the file name keeps each engine's file apart in m_dir, which is shared
        // for the life of the test object.
        const QString path = m_dir.filePath(QStringLiteral("夜间-%1.ltbak").arg(QTest::currentDataTag()));
        const ProgramRun run = runProgram({"--backup", path, "--server", server});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.out.trimmed(), "数据备份成功！备份文件：" + path);
        QVERIFY(QFile::exists(path) && !QFile::exists(path + ".part"));

        // Deleting one table and renaming rooms in another gives the restore something to undo.
        QVERIFY(f.exec("delete from zf_fjsfmxb"));
        QVERIFY(f.exec("update zf_fjb set fjmc='改过'"));
        BackupWindow window;
        window.show();
        QSignalSpy ended(&window, &BackupWindow::runFinished);
        // The file name and the yes answer are queued before restore, so no real dialog opens.
        FileChooser::setNextFileName(path);
        f.prompt.answer({true});
        QVERIFY(window.restore());
        // The restore runs on after restore() returns, and its end is signalled by runFinished.
        QVERIFY(ended.wait(RunPause::Bound));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("数据恢复成功！"));
        // The question names the server as the command line gave it.
        QVERIFY2(f.prompt.texts().constFirst().contains("来源服务器：" + server),
                 qPrintable(f.prompt.texts().join('\n')));
        QCOMPARE(withoutAuditTrail(businessdata::tableRows(f.db())), withoutAuditTrail(before));
    }

    // Whatever stops it, the run says why in Chinese, exits non-zero and leaves no file; a server file that is not
    // there is not created.
    void failingRunsSayWhyAndLeaveNoFile_data()
    {
        QTest::addColumn<QString>("serverCase");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("serverGiven");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The fourth column is the expected exit code: 1 for a failure during the run and 2 for a
        // command line without --server, which must print the usage text.
        QTest::newRow("unreachable host") << "host"
                                          << "." << true << 1 << "无法连接服务器数据库";
        QTest::newRow("missing server file") << "missing"
                                             << "." << true << 1 << "无法连接服务器数据库";
        QTest::newRow("server without tables") << "empty"
                                               << "." << true << 1 << "服务器数据库中没有本系统的数据表";
        QTest::newRow("missing folder") << "file"
                                        << "无此文件夹" << true << 1 << "备份文件夹不存在或者不能写入";
        QTest::newRow("no server named") << "file"
                                         << "." << false << 2 << "用法：";
    }
    void failingRunsSayWhyAndLeaveNoFile()
    {
        QFETCH(QString, serverCase);
        QFETCH(QString, folder);
        QFETCH(bool, serverGiven);
        QFETCH(int, code);
        QFETCH(QString, message);
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        // The second argument is false only for the "empty" row, the server database that has no
        // tables of this program.
        QVERIFY(scratch.open("command_server", serverCase != "empty").isOpen());
        closeConnection("command_server");
        // By default the server is the scratch database file; the "host" and "missing" rows
        // replace it below.
        QString server = scratch.target().file;
        QMap<QString, QString> environment;
        if (serverCase == "host") {
            // Nothing listens on port 1.
            server = "127.0.0.1";
            environment.insert("LANTING_PG_PORT", "1");
        } else if (serverCase == "missing") {
            server = m_dir.filePath("不在这里/server.db");
        }
        const QString path = m_dir.filePath(folder + "/失败-" + QTest::currentDataTag() + ".ltbak");
        QStringList arguments{"--backup", path};
        // Without --server the program must refuse with the usage text and exit code 2.
        if (serverGiven)
            arguments << "--server" << server;

        const ProgramRun run = runProgram(arguments, environment);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The success line goes to stdout, so stdout must stay empty on every failure.
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(path) && !QFile::exists(path + ".part"));
        // A failed attempt to connect must not leave behind a new database file at the named path.
        if (serverCase == "missing")
            QVERIFY(!QFile::exists(server));
    }
};

LANTING_TEST(TestBackupCommand)
#include "tst_backupcommand.moc"
