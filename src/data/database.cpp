#include "data/database.h"

#include "data/databasefailure.h"
#include "data/exactsum.h"
#include "data/query.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <libpq-fe.h>
#include <optional>

namespace {

// The target each open connection was opened on, by connection name, so that a broken one can be reopened with
// exactly the settings of its first opening.
QMutex s_targetsLock;
QHash<QString, ConnectionTarget> s_targets;

void rememberTarget(const QString &connectionName, const ConnectionTarget &target)
{
    const QMutexLocker locker(&s_targetsLock);
    s_targets.insert(connectionName, target);
}

void forgetTarget(const QString &connectionName)
{
    const QMutexLocker locker(&s_targetsLock);
    s_targets.remove(connectionName);
}

std::optional<ConnectionTarget> targetOf(const QString &connectionName)
{
    const QMutexLocker locker(&s_targetsLock);
    const auto it = s_targets.constFind(connectionName);
    return it == s_targets.cend() ? std::nullopt : std::optional(*it);
}

SessionLimits limitsFromEnvironment()
{
    SessionLimits limits;
    bool ok = false;
    const int lock = qEnvironmentVariableIntValue("LANTING_LOCK_TIMEOUT_MS", &ok);
    if (ok && lock > 0)
        limits.lockTimeoutMs = lock;
    const int statement = qEnvironmentVariableIntValue("LANTING_STATEMENT_TIMEOUT_MS", &ok);
    if (ok && statement > 0)
        limits.statementTimeoutMs = statement;
    return limits;
}

QMutex s_limitsLock;
SessionLimits s_limits = limitsFromEnvironment();

// A dead peer is noticed within seconds, whether a statement waits for its reply or the connection sits idle
// holding locks: keepalives probe an idle line, tcp_user_timeout bounds data left unacknowledged.
const QString PostgresConnectOptions =
    QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=5;"
                   "keepalives_interval=2;keepalives_count=3;tcp_user_timeout=10000");

PGconn *postgresHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver declares the handle's type under the name of the struct behind the typedef, or the typedef's.
    const char *type = handle.typeName();
    if (!handle.isValid() || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The few libpq calls the connection check makes, found in the libpq that the PostgreSQL driver loaded. The
// program does not link libpq: a workstation starts without it and the score of libraries it needs, and a
// connection to a PostgreSQL server brings it in with the driver.
struct LibPq
{
    decltype(&PQstatus) status = nullptr;
    decltype(&PQtransactionStatus) transactionStatus = nullptr;
    decltype(&PQconsumeInput) consumeInput = nullptr;
};

const LibPq *libPq()
{
    static const LibPq functions = [] {
        QLibrary library(QStringLiteral("pq"), 5);
        LibPq found;
        if (!library.load()) {
            qCWarning(lcDatabase).noquote() << "libpq:" << library.errorString();
            return found;
        }
        found.status = reinterpret_cast<decltype(&PQstatus)>(library.resolve("PQstatus"));
        found.transactionStatus =
            reinterpret_cast<decltype(&PQtransactionStatus)>(library.resolve("PQtransactionStatus"));
        found.consumeInput = reinterpret_cast<decltype(&PQconsumeInput)>(library.resolve("PQconsumeInput"));
        return found;
    }();
    return functions.status && functions.transactionStatus && functions.consumeInput ? &functions : nullptr;
}

} // namespace

SessionLimits sessionLimits()
{
    const QMutexLocker locker(&s_limitsLock);
    return s_limits;
}

void setSessionLimits(const SessionLimits &limits)
{
    const QMutexLocker locker(&s_limitsLock);
    s_limits = limits;
}

ConnectionTarget ConnectionTarget::sqliteFile(const QString &path, bool mustExist)
{
    ConnectionTarget target;
    target.engine = Engine::Sqlite;
    target.file = path;
    target.mustExist = mustExist;
    return target;
}

bool ConnectionTarget::namesFile(const QString &serverField)
{
    const QString text = serverField.trimmed();
    return text.contains(QLatin1Char('/')) || text.startsWith(QLatin1Char('~'));
}

namespace {

// The items of a host list; operators on a Chinese keyboard type the full-width comma as often as the other.
QStringList hostItems(const QString &hosts)
{
    QStringList items;
    for (const QString &item : QString(hosts).replace(QChar(0xFF0C), QLatin1Char(',')).split(QLatin1Char(','))) {
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    }
    return items;
}

// "host", "host:port", "[v6 address]:port" or a bare IPv6 address; port 0 when the item names none.
std::optional<ServerAddress> parseHostItem(const QString &item)
{
    ServerAddress address;
    QString port;
    if (item.startsWith(QLatin1Char('['))) {
        const qsizetype close = item.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        address.host = item.mid(1, close - 1);
        const QString rest = item.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return std::nullopt;
        port = rest.mid(1);
        if (rest.startsWith(QLatin1Char(':')) && port.isEmpty())
            return std::nullopt;
    } else if (item.count(QLatin1Char(':')) == 1) {
        address.host = item.section(QLatin1Char(':'), 0, 0);
        port = item.section(QLatin1Char(':'), 1);
        if (port.isEmpty())
            return std::nullopt;
    } else {
        address.host = item;
    }
    // The list goes to the driver as a connection option: nothing that could end or quote the value.
    static const QString forbidden = QStringLiteral(";=\'\"\\[]");
    if (address.host.isEmpty() || std::any_of(address.host.begin(), address.host.end(),
                                              [](QChar c) { return c.isSpace() || forbidden.contains(c); }))
        return std::nullopt;
    if (!port.isEmpty()) {
        bool ok = false;
        address.port = port.toInt(&ok);
        if (!ok || address.port < 1 || address.port > 65535)
            return std::nullopt;
    }
    return address;
}

QString hostItem(const ServerAddress &address)
{
    const QString host =
        address.host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(address.host) : address.host;
    return address.port > 0 ? QStringLiteral("%1:%2").arg(host).arg(address.port) : host;
}

QList<int> portsFromEnvironment()
{
    QList<int> ports;
    for (const QString &text : qEnvironmentVariable("LANTING_PG_PORT").split(QLatin1Char(','))) {
        bool ok = false;
        const int port = text.trimmed().toInt(&ok);
        if (ok && port > 0)
            ports << port;
    }
    return ports;
}

// With several ports, each host that names no port takes the one in its place; a single port is the default.
QString assignPorts(const QStringList &items, const QList<int> &ports, int *defaultPort)
{
    if (ports.isEmpty())
        return items.join(QLatin1Char(','));
    *defaultPort = ports.first();
    if (ports.size() == 1)
        return items.join(QLatin1Char(','));
    QStringList assigned;
    for (qsizetype i = 0; i < items.size(); ++i) {
        std::optional<ServerAddress> address = parseHostItem(items.at(i));
        if (address && address->port == 0) {
            address->port = ports.at(std::min(i, ports.size() - 1));
            assigned << hostItem(*address);
        } else {
            assigned << items.at(i);
        }
    }
    return assigned.join(QLatin1Char(','));
}

} // namespace

ConnectionTarget ConnectionTarget::fromServerField(const QString &text)
{
    const QString field = text.trimmed();
    if (namesFile(field)) {
        QString path = field;
        if (path.startsWith(QLatin1Char('~')))
            path.replace(0, 1, qEnvironmentVariable("HOME"));
        return sqliteFile(path, false);
    }
    ConnectionTarget target;
    target.engine = Engine::Postgres;
    target.host = assignPorts(hostItems(field), portsFromEnvironment(), &target.port);
    const QString database = qEnvironmentVariable("LANTING_PG_DATABASE");
    if (!database.isEmpty())
        target.database = database;
    return target;
}

std::optional<QList<ServerAddress>> ConnectionTarget::servers(QString *error) const
{
    QList<ServerAddress> addresses;
    const QStringList items = hostItems(host);
    for (const QString &item : items) {
        std::optional<ServerAddress> address = parseHostItem(item);
        if (!address) {
            if (error)
                *error = QStringLiteral("服务器名称或IP有误：%1").arg(item);
            return std::nullopt;
        }
        if (address->port == 0)
            address->port = port;
        addresses << *address;
    }
    if (addresses.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有填写服务器名称或IP");
        return std::nullopt;
    }
    return addresses;
}

QString ConnectionTarget::describe() const
{
    if (engine == Engine::Sqlite)
        return file;
    const std::optional<QList<ServerAddress>> addresses = servers();
    if (!addresses)
        return QStringLiteral("%1/%2").arg(host, database);
    QStringList items;
    for (const ServerAddress &address : *addresses)
        items << hostItem(address);
    return QStringLiteral("%1/%2").arg(items.join(QLatin1Char(',')), database);
}

Engine engineOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

void closeConnection(const QString &connectionName)
{
    forgetTarget(connectionName);
    if (!QSqlDatabase::contains(connectionName))
        return;
    forgetPreparedStatements(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool useWriteAheadLog(const QSqlDatabase &db, QString *error)
{
    QSqlQuery pragma(db);
    if (pragma.exec(QStringLiteral("pragma journal_mode=wal")) && pragma.next() &&
        pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0 &&
        pragma.exec(QStringLiteral("pragma synchronous=full")))
        return true;
    *error = QStringLiteral("无法设置数据库文件%1的写入方式：%2")
                 .arg(db.databaseName(), describeFailure(pragma.lastError(), Engine::Sqlite));
    return false;
}

static bool openSqlite(QSqlDatabase &db, const ConnectionTarget &target, QString *error)
{
    const QFileInfo info(target.file);
    if (target.mustExist && !info.isFile()) {
        *error = QStringLiteral("数据库文件不存在：%1").arg(target.file);
        return false;
    }
    db.setDatabaseName(target.file);
    // Two workstations may share one file in the one-workstation mode; wait for a writer instead of failing, as
    // long as a server session waits for a row.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(sessionLimits().lockTimeoutMs));
    if (!db.open()) {
        *error = QStringLiteral("无法打开数据库文件%1：%2")
                     .arg(target.file, describeFailure(db.lastError(), Engine::Sqlite));
        return false;
    }
    // Before any statement: SQLite refuses to change a function while one is active.
    if (!installExactSum(db, error)) {
        db.close();
        return false;
    }
    // Opening succeeds on any file; a file that is no database fails on its first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        *error = QStringLiteral("无法读取数据库文件%1：%2")
                     .arg(target.file, describeFailure(probe.lastError(), Engine::Sqlite));
        db.close();
        return false;
    }
    return true;
}

// The hosts and ports go in the connection options, which the driver appends after the host and port it was given,
// and libpq takes the last value of a key: a list of servers of which libpq takes the first that accepts writes,
// so that after a standby was promoted the same field finds it. A single server that is a standby is refused at
// once rather than at the first write.
static bool serverListOptions(const ConnectionTarget &target, QString *options, QString *error)
{
    const std::optional<QList<ServerAddress>> addresses = target.servers(error);
    if (!addresses)
        return false;
    QStringList hosts;
    QStringList ports;
    for (const ServerAddress &address : *addresses) {
        hosts << address.host;
        ports << QString::number(address.port);
    }
    *options = QStringLiteral("host=%1;port=%2;target_session_attrs=read-write")
                   .arg(hosts.join(QLatin1Char(',')), ports.join(QLatin1Char(',')));
    return true;
}

// The settings of every session, set again whenever the connection is reopened: a lock held elsewhere or a
// statement that runs away ends with a message instead of freezing the window.
static bool applySessionSettings(QSqlDatabase &db, QString *error)
{
    const SessionLimits limits = sessionLimits();
    const QStringList settings{QStringLiteral("set client_min_messages to warning"),
                               QStringLiteral("set lock_timeout = %1").arg(limits.lockTimeoutMs),
                               QStringLiteral("set statement_timeout = %1").arg(limits.statementTimeoutMs)};
    QSqlQuery query(db);
    for (const QString &setting : settings) {
        if (!query.exec(setting)) {
            *error = QStringLiteral("无法设置数据库连接：%1")
                         .arg(describeFailure(query.lastError(), Engine::Postgres, connectionBroken(db)));
            db.close();
            return false;
        }
    }
    return true;
}

static bool openPostgres(QSqlDatabase &db, const ConnectionTarget &target, QString *error)
{
    QString serverOptions;
    if (!serverListOptions(target, &serverOptions, error))
        return false;
    db.setDatabaseName(target.database);
    db.setUserName(target.user);
    db.setPassword(target.password);
    db.setConnectOptions(serverOptions + QLatin1Char(';') + PostgresConnectOptions);
    // Amounts are numeric; read them as exact text, never through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        const DatabaseFailure failure = classifyFailure(db.lastError(), Engine::Postgres);
        const QString reason = describeFailure(db.lastError(), Engine::Postgres);
        *error = failure == DatabaseFailure::ConnectionLost
                     ? QStringLiteral("无法连接数据库服务器%1：服务器没有运行或网络不通").arg(target.describe())
                     : QStringLiteral("无法连接数据库服务器%1：%2").arg(target.describe(), reason);
        return false;
    }
    return applySessionSettings(db, error);
}

bool openConnection(const QString &connectionName, const ConnectionTarget &target, QString *error)
{
    closeConnection(connectionName);
    QString ignored;
    if (!error)
        error = &ignored;
    const QString driver = target.engine == Engine::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *error = QStringLiteral("数据库驱动 %1 不可用").arg(driver);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName);
    const bool ok = target.engine == Engine::Postgres ? openPostgres(db, target, error) : openSqlite(db, target, error);
    // Remembered even when the first opening failed: the next action tries again.
    rememberTarget(connectionName, target);
    return ok;
}

bool connectionBroken(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::Postgres)
        return false;
    PGconn *connection = db.isOpen() ? postgresHandle(db) : nullptr;
    if (!connection)
        return true;
    const LibPq *pq = libPq();
    if (!pq)
        return false; // cannot tell: the statement's own reply will
    if (pq->status(connection) != CONNECTION_OK)
        return true;
    if (pq->transactionStatus(connection) != PQTRANS_IDLE)
        return false; // a statement or transaction is under way: its own reply will tell
    // A server that went away left an end of file on the socket, perhaps after its last words; reading what is
    // there, without waiting, turns that into a bad status.
    for (int reads = 0; reads < 3 && pq->consumeInput(connection) == 1; ++reads) {
    }
    return pq->status(connection) != CONNECTION_OK;
}

bool reopenConnection(const QSqlDatabase &db, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const std::optional<ConnectionTarget> target = targetOf(db.connectionName());
    // The same handle, shared with every window that holds the connection: closed and opened again in place.
    QSqlDatabase handle = db;
    forgetPreparedStatements(db.connectionName());
    if (!target && engineOf(db) == Engine::Postgres) {
        // Opened by hand rather than through openConnection: the handle keeps its own settings.
        qCInfo(lcDatabase).noquote() << "reopening connection" << db.connectionName() << "with its own settings";
        handle.close();
        if (!handle.open()) {
            *error = describeFailure(handle.lastError(), Engine::Postgres, true);
            return false;
        }
        return applySessionSettings(handle, error);
    }
    if (!target) {
        *error = QStringLiteral("数据库连接%1没有打开过，不能重新打开").arg(db.connectionName());
        return false;
    }
    qCInfo(lcDatabase).noquote() << "reopening connection" << db.connectionName() << "to" << target->describe();
    handle.close();
    return target->engine == Engine::Postgres ? openPostgres(handle, *target, error)
                                              : openSqlite(handle, *target, error);
}

bool ensureConnected(const QSqlDatabase &db, QString *error)
{
    return !connectionBroken(db) || reopenConnection(db, error);
}
