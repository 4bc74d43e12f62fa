#pragma once

#include "data/database.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <optional>

// The data module: the main connection adoacccon (the local database before login, the server database
// after it), the local connection bdado, and the grid models that windows share by name (qfjxx, qfjyd,
// ...), so that re-opening one refreshes every grid bound to it.
class DatabaseConnections : public QObject
{
    Q_OBJECT
public:
    static inline const QString MainConnection = QStringLiteral("adoacccon");
    static inline const QString LocalConnection = QStringLiteral("bdado");

    explicit DatabaseConnections(QObject *parent = nullptr);
    ~DatabaseConnections() override;

    static DatabaseConnections *instance();

    QSqlDatabase adoacccon() const;
    QSqlDatabase bdado() const;

    // Opens the local connection on the local database file; the file must exist.
    bool openLocal(const QString &file, QString *error);
    // Opens the main connection on the same local file.
    bool openMainOnLocal(const QString &file, QString *error);
    // Re-points the main connection at the server database and creates its tables if it lacks them. A database
    // newer than the program is refused before anything is written. The connection remembers the target and is
    // reopened in place whenever it is found broken before an action (see Query and Transaction).
    bool connectServer(const ConnectionTarget &target, QString *error);
    // Where the main connection points once connected to the server, so that work needing a connection of its
    // own (a backup on a thread of its own) opens it on the same server; nothing before.
    std::optional<ConnectionTarget> serverTarget() const { return m_serverTarget; }

    // A shared grid model, created on first use.
    QSqlQueryModel *model(const QString &name);

private:
    QHash<QString, QSqlQueryModel *> m_models;
    std::optional<ConnectionTarget> m_serverTarget;
};

// The shared queries that windows borrow from the data module, by name.
namespace sharedquery {
inline const QString Rooms = QStringLiteral("qfjxx");        // the room list
inline const QString RoomChoice = QStringLiteral("qfjcx");   // the rooms the room picker offers
inline const QString Reservations = QStringLiteral("qfjyd"); // the reservation list
inline const QString ChargeItems = QStringLiteral("qsfxm");  // the charge items
inline const QString Warnings = QStringLiteral("qyj");       // rooms whose warning date has come
inline const QString Alarms = QStringLiteral("qydq");        // rooms whose lease end has come
inline const QString OptionEntries = QStringLiteral("qfz");  // the entries of the option lists
} // namespace sharedquery

inline DatabaseConnections *databaseConnections()
{
    return DatabaseConnections::instance();
}
