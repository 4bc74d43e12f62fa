#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Where a connection points: a SQLite file, or the PostgreSQL server of the office.
enum class Engine { Sqlite, Postgres };

// One PostgreSQL server an office may work on: the primary, or a standby that can take its place.
struct ServerAddress
{
    QString host;
    int port = 0;
    bool operator==(const ServerAddress &) const = default;
};

struct ConnectionTarget
{
    Engine engine = Engine::Sqlite;
    QString file;          // SQLite
    bool mustExist = true; // SQLite: refuse to create a missing file
    QString host;          // PostgreSQL: a host, or several separated by commas, each optionally "host:port"
    int port = 8829;       // PostgreSQL: the port of every host that names none
    QString database = QStringLiteral("ltczgl");
    QString user = QStringLiteral("sa");
    QString password = QStringLiteral("580947");

    static ConnectionTarget sqliteFile(const QString &path, bool mustExist);
    // The login's server field: a host name or IP address, the primary and its standby as "host1,host2"
    // (the program works on whichever of them is writable), or the path of a SQLite file that serves as the
    // server database of a one-workstation office. LANTING_PG_PORT and LANTING_PG_DATABASE override the fixed
    // port and database name (tests run throwaway servers on free ports): "p1,p2" gives each host without a
    // port of its own the port in its place, the last one to any further host.
    static ConnectionTarget fromServerField(const QString &text);
    static bool namesFile(const QString &serverField);
    QString describe() const;
    // PostgreSQL: the servers of host in order, each with its port; nothing, with the reason, for a host list
    // the operator mistyped (an empty item, a port that is no port number, a character no host name has).
    std::optional<QList<ServerAddress>> servers(QString *error = nullptr) const;
};

Engine engineOf(const QSqlDatabase &db);

// Closes the named connection, clears its settings and opens it on the target. The connection remembers the
// target, so that a broken one can be reopened in place.
bool openConnection(const QString &connectionName, const ConnectionTarget &target, QString *error);
void closeConnection(const QString &connectionName);
// For a SQLite file that only this workstation uses (its own pending lines): a commit writes the log once, with
// one flush to disk, instead of a rollback journal made, flushed and deleted each time; just as durable. Not for a
// file that workstations share over the network, where the log's shared memory cannot work.
bool useWriteAheadLog(const QSqlDatabase &db, QString *error);

// A PostgreSQL connection whose server has gone away (restarted, network broken), found without a round trip:
// what libpq already knows plus whatever the socket holds. Never true for SQLite or a connection of unknown
// target.
bool connectionBroken(const QSqlDatabase &db);
// Reopens the connection in place, on the target and with the settings of its first opening: every handle that
// windows hold works again. Only outside a transaction.
bool reopenConnection(const QSqlDatabase &db, QString *error);
// Reopens the connection when it is broken; true when it is usable (as far as can be told).
bool ensureConnected(const QSqlDatabase &db, QString *error);

// How long a PostgreSQL statement waits for rows another workstation holds (a SQLite connection as long for the
// file), and how long a PostgreSQL statement may run at all, for connections opened (or reopened) from now on.
// LANTING_LOCK_TIMEOUT_MS and LANTING_STATEMENT_TIMEOUT_MS override the defaults.
struct SessionLimits
{
    int lockTimeoutMs = 5000;
    int statementTimeoutMs = 30000;
};
SessionLimits sessionLimits();
void setSessionLimits(const SessionLimits &limits);
