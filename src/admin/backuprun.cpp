/*
 * Runs one backup, check, or restore on a QThread made in start. work runs on that thread; for a
 * backup or restore it opens a connection under a fresh name and closes it when done.
 * DatabaseBackup hears of progress through report, which emits progressed and returns false once
 * cancel has been called, telling the work to stop. finished is emitted from the thread's own
 * finished signal, delivered on the thread this object lives on. The destructor cancels and waits,
 * so the thread never outlives the object.
 */
#include "admin/backuprun.h"

#include "data/query.h"
#include "data/refusal.h"

#include <QDebug>
#include <QThread>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("BackupRun", text);
}

// Each run gets its own connection name, such as lanting_backup_run_1 and then
// lanting_backup_run_2. The lanting_backup_ prefix is the one isDatabaseInUse passes over.
QString newConnectionName()
{
    static std::atomic<int> count = 0;
    return QStringLiteral("lanting_backup_run_%1").arg(++count);
}
} // namespace

BackupRun::BackupRun(const Request &request, QObject *parent) : QObject(parent), m_request(request)
{
    setObjectName(QStringLiteral("backupRun"));
}

BackupRun::~BackupRun()
{
    // A run that was never started has no thread to stop.
    if (!m_thread)
        return;
    cancel();
    m_thread->wait();
    delete m_thread;
}

void BackupRun::start()
{
    // Calling start a second time does nothing.
    if (m_thread)
        return;
    m_running = true;
    // The program's own database files are known only to this thread.
    const bool refused = m_request.kind == Kind::Backup && DatabaseBackup::isDatabaseInUse(m_request.path);
    if (refused)
        m_error = tr("不能把备份写到正在使用的数据库文件：%1").arg(m_request.path);
    // A refused run still starts its thread, which does no work, so finished still arrives, with
    // m_succeeded false and m_error set.
    m_thread = QThread::create([this, refused] {
        if (!refused)
            work();
    });
    // With this as the context, the lambda runs on this object's thread once the worker has ended.
    connect(m_thread, &QThread::finished, this, [this] {
        m_running = false;
        emit finished(m_succeeded);
    });
    m_thread->start();
}

void BackupRun::wait()
{
    if (m_thread)
        m_thread->wait();
}

void BackupRun::cancel()
{
    m_cancelled = true;
}

bool BackupRun::report(const QString &stage, qint64 done, qint64 total)
{
    emit progressed(stage, done, total);
    // Returning false is what tells DatabaseBackup to stop at its next step.
    return !m_cancelled;
}

void BackupRun::work()
{
    const BackupProgress progress = [this](const QString &stage, qint64 done, qint64 total) {
        return report(stage, done, total);
    };
    if (m_request.kind == Kind::Inspect) {
        m_header = DatabaseBackup::inspect(m_request.path, &m_error, progress);
        m_succeeded = m_header.has_value();
        return;
    }
    const QString name = newConnectionName();
    // The connection is closed whether or not the work succeeded. A check opens no server
    // connection, so it returns before this point.
    m_succeeded = workOnServer(name);
    closeConnection(name);
}

bool BackupRun::workOnServer(const QString &connectionName)
{
    ConnectionTarget target = m_request.server;
    // The server is there already; a backup or restore never creates it.
    target.mustExist = true;
    QString reason;
    if (!openConnection(connectionName, target, &reason)) {
        qWarning().noquote() << "backup: cannot connect to" << target.describe() << reason;
        return fail(&m_error, tr("无法连接服务器数据库（%1），请检查网络和服务器。").arg(target.describe()));
    }
    const QSqlDatabase server = QSqlDatabase::database(connectionName, false);
    // Reading or replacing every table takes as long as it takes; the time limit of a workstation's statements
    // would cut it short. Waiting for another workstation's locks stays limited.
    if (engineOf(server) == Engine::Postgres)
        execute(server, QStringLiteral("set statement_timeout to 0"));
    const BackupProgress progress = [this](const QString &stage, qint64 done, qint64 total) {
        return report(stage, done, total);
    };
    // Any kind other than a backup that reaches this point is a restore.
    if (m_request.kind == Kind::Backup)
        return DatabaseBackup::write(server, m_request.serverName, m_request.path, progress, &m_error);
    return DatabaseBackup::restore(server, m_request.path, progress, &m_error);
}
