#include "data/restorelock.h"

#include "data/database.h"
#include "data/refusal.h"

#include <QAtomicInt>
#include <QDebug>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The advisory lock key of a running restore; any other part of the program is free to use other keys.
constexpr int RestoreKey = 0x4C545253;

QString lockFilePath(const QSqlDatabase &db)
{
    return db.databaseName() + QStringLiteral(".restoring");
}

QString anotherRestore()
{
    return QStringLiteral("服务器上正在进行另一次数据恢复，请等它完成后再试！");
}

std::optional<bool> askServer(const QSqlDatabase &db)
{
    // A key of one bigint shows in pg_locks as its high half in classid, its low half in objid, and objsubid 1.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select count(*) from pg_locks where locktype='advisory' and granted and "
                                   "database=(select oid from pg_database where datname=current_database()) and "
                                   "classid=0 and objid=%1 and objsubid=1")
                        .arg(RestoreKey)) ||
        !query.next())
        return std::nullopt;
    return query.value(0).toInt() > 0;
}

bool askOnConnectionOfItsOwn(const QSqlDatabase &db)
{
    static QAtomicInt count;
    const QString name = QStringLiteral("lanting_restore_probe_%1").arg(count.fetchAndAddRelaxed(1));
    bool running = false;
    {
        QSqlDatabase probe = QSqlDatabase::cloneDatabase(db, name);
        if (probe.open())
            running = askServer(probe).value_or(false);
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return running;
}
} // namespace

RestoreLock::RestoreLock() = default;
RestoreLock::~RestoreLock()
{
    if (m_server.isValid())
        QSqlQuery(m_server).exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(RestoreKey));
}

bool RestoreLock::take(const QSqlDatabase &db, QString *error)
{
    if (engineOf(db) == Engine::Postgres) {
        QSqlQuery lock(db);
        if (!lock.exec(QStringLiteral("select pg_try_advisory_lock(%1)").arg(RestoreKey)) || !lock.next()) {
            qWarning().noquote() << "restore lock:" << lock.lastError().text();
            return fail(error, QStringLiteral("无法开始恢复：服务器没有应答，请检查网络和服务器。"));
        }
        if (!lock.value(0).toBool())
            return fail(error, anotherRestore());
        m_server = db;
        return true;
    }
    m_file = std::make_unique<QLockFile>(lockFilePath(db));
    // A restore may take longer than any age after which a lock file would count as left behind.
    m_file->setStaleLockTime(0);
    return m_file->tryLock(0) || fail(error, anotherRestore());
}

bool restoreRunning(const QSqlDatabase &db)
{
    if (!db.isValid())
        return false;
    if (engineOf(db) == Engine::Postgres) {
        if (const std::optional<bool> running = askServer(db))
            return *running;
        return askOnConnectionOfItsOwn(db);
    }
    QLockFile file(lockFilePath(db));
    file.setStaleLockTime(0);
    if (file.tryLock(0)) {
        file.unlock();
        return false;
    }
    return file.error() == QLockFile::LockFailedError;
}
