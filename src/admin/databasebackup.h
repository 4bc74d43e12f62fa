#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// What a backup file says about itself.
struct BackupHeader
{
    QString programVersion;
    int schemaVersion = 0;
    QDateTime created;
    QString server; // the server the data came from, as the login names it
};

// How far a backup or restore has come: what it does now, rows done of all rows. Returning false stops it; a
// stopped backup leaves no file, a stopped restore changes nothing.
using BackupProgress = std::function<bool(const QString &stage, qint64 done, qint64 total)>;

// A backup is one SQLite file that any workstation can read: every table of the server database with its rows,
// the schema version row, a header row (program version, schema version, time, server) and, per table, its row
// count and a checksum of its rows, by which a damaged file is recognised. Amounts are kept as exact text, dates
// as "yyyy-mm-dd", times as "yyyy-mm-dd hh:mm:ss", so that a file taken from either engine restores to either.
class DatabaseBackup
{
    Q_DECLARE_TR_FUNCTIONS(DatabaseBackup)
public:
    static QString programVersion();
    // For the file dialogs, and the ending a backup file gets.
    static QString fileFilter();
    static QString fileSuffix();

    // Writes the server's tables, read in one snapshot, into a new file at path. The file appears only once it
    // is complete; a file already there is replaced then. Refuses the file of a database the program has open, and a
    // server without the tables of this system.
    static bool write(const QSqlDatabase &server, const QString &serverName, const QString &path,
                      const BackupProgress &progress, QString *error);

    // True when the path is the file of a database the program has open: a backup must not be written there.
    // Asked on the program's main thread; elsewhere it cannot tell and says false.
    static bool isDatabaseInUse(const QString &path);

    // Reads and checks the file: refused (with the reason) when it is not a backup, is damaged, or comes from a
    // newer program. The file itself is never changed.
    static std::optional<BackupHeader> inspect(const QString &path, QString *error,
                                               const BackupProgress &progress = {});

    // Checks the file as inspect() does, then replaces the server's data by the file's in one transaction, after
    // bringing a file of an older schema version up to date (in a copy). The audit trail is never replaced: the file's
    // entries that the server lacks are added to it, and the restore itself is recorded. A file that is refused changes
    // nothing.
    static bool restore(const QSqlDatabase &server, const QString &path, const BackupProgress &progress,
                        QString *error);
};
