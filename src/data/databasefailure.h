#pragma once

#include "data/database.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QString>

// The driver's own words (English, with server internals) go here, for support; the operator sees the plain
// sentence of the failure instead.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

// What went wrong with a database statement, as far as the operator needs to know.
enum class DatabaseFailure {
    None,
    ConnectionLost,   // the server went away or the network broke
    LockTimeout,      // another workstation holds the rows too long (or the SQLite file)
    ServerBusy,       // too many connections, a deadlock or a conflict the server gave up on
    StatementTimeout, // a statement ran past its limit
    Duplicate,        // a unique rule
    MissingReference, // a foreign key rule
    RuleBroken,       // another rule of the tables (check, not null)
    ReadOnly,         // the server takes no writes (a standby)
    DiskFull,
    OutOfMemory,
    PermissionDenied,
    DatabaseMissing,
    MissingTable, // a table of the program is not in the database
    Damaged,      // a damaged database file or server data
    FileError,    // SQLite could not read or write its file
    RestoreRunning, // a restore of the whole database holds every table until it ends
    Unknown,
};

// Sorts a driver error by its SQLSTATE (PostgreSQL) or result code (SQLite); connectionBroken says that the
// connection was found dead after the failure, whatever code came with it.
DatabaseFailure classifyFailure(const QSqlError &error, Engine engine, bool connectionBroken = false);
// The Chinese sentence of a failure, without a full stop. Unknown failures name the code, nothing else.
QString failureSentence(DatabaseFailure failure, const QString &code = QString());
// Logs the driver's text under lanting.database and returns the sentence; a missing table is named.
QString describeFailure(const QSqlError &error, Engine engine, bool connectionBroken = false);

// What a failed action left behind, added to the sentence for the operator.
enum class Outcome {
    Read,         // nothing was to be saved
    NothingSaved, // the action was undone as a whole
    MaybeSaved,   // the server may have kept it: the reply was lost
};
QString withOutcome(const QString &sentence, Outcome outcome);

// The message of an action stopped inside its transaction because the connection broke; it can be done again
// at once, the connection is reopened on the next action.
QString connectionLostMessage();
// A row another workstation holds past the lock timeout, named for the operator: "房间A101".
QString heldElsewhereMessage(const QString &what);
