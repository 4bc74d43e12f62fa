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

// Closes the named connection, clears its settings and opens it on the target.
bool openConnection(const QString &connectionName, const ConnectionTarget &target, QString *error);
void closeConnection(const QString &connectionName);
