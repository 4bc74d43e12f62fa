#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

class QLockFile;

// A restore replaces every row of the server in one long transaction; the statements of other workstations wait
// on its locks. The restore announces itself, so that a workstation whose statement ran out of time can tell
// the operator that a restore is running instead of only that the server is busy.
//
// PostgreSQL: the restore's connection holds an advisory lock under a key of its own (the server lets it go when
// the connection ends). A SQLite file serving as the server: a lock file beside it.
class RestoreLock
{
public:
    RestoreLock();
    ~RestoreLock();
    RestoreLock(const RestoreLock &) = delete;
    RestoreLock &operator=(const RestoreLock &) = delete;

    // Takes the lock for the restore about to run on db, before its transaction begins, so that a second restore
    // is refused at once instead of waiting for the first one's locks. Held until the object goes.
    bool take(const QSqlDatabase &db, QString *error);

private:
    QSqlDatabase m_server;
    std::unique_ptr<QLockFile> m_file;
};

// True while a restore runs on the server db points at. Asks on a connection of its own when db cannot answer
// (a statement of a transaction that already failed is refused), so the message code may call it at any time.
bool restoreRunning(const QSqlDatabase &db);
