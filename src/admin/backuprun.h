#pragma once

#include "admin/databasebackup.h"
#include "data/database.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>

class QThread;

// One backup, check of a backup file, or restore, run on a thread of its own with a connection of its own to the
// server, so that the window that started it stays alive. Its progress and its end come back as signals on the
// thread that made it; cancel() stops it at its next step, leaving nothing changed.
class BackupRun : public QObject
{
    Q_OBJECT
public:
    enum class Kind {
        Backup,  // writes the server's data into the file
        Inspect, // reads and checks the file, naming its header
        Restore, // replaces the server's data by the file's
    };
    struct Request
    {
        Kind kind = Kind::Backup;
        ConnectionTarget server;
        QString serverName; // as the login names the server, for the backup's header
        QString path;
    };

    explicit BackupRun(const Request &request, QObject *parent = nullptr);
    // Cancels a run still going and waits for it to stop.
    ~BackupRun() override;

    const Request &request() const { return m_request; }
    void start();
    // From any thread.
    void cancel();
    // Blocks until the run's thread has ended; its finished signal still comes, later.
    void wait();
    bool isRunning() const { return m_running; }
    bool wasCancelled() const { return m_cancelled; }

    // Once finished: how it went, and the header of the file for a check.
    bool succeeded() const { return m_succeeded; }
    QString errorText() const { return m_error; }
    std::optional<BackupHeader> header() const { return m_header; }

signals:
    // Emitted on the run's own thread; a receiver on another thread hears of it queued.
    void progressed(const QString &stage, qint64 done, qint64 total);
    void finished(bool succeeded);

private:
    void work();
    bool workOnServer(const QString &connectionName);
    bool report(const QString &stage, qint64 done, qint64 total);

    Request m_request;
    QThread *m_thread = nullptr;
    bool m_running = false;
    std::atomic<bool> m_cancelled = false;
    bool m_succeeded = false;
    QString m_error;
    std::optional<BackupHeader> m_header;
};
