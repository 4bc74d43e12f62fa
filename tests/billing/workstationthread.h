#pragma once

#include "common/testdb.h"
#include "data/database.h"
#include "data/query.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <functional>

// Another workstation acting at the same time: the action runs on a thread of its own, on connections of its own to
// the server and to its local file, opened there. start() returns once its server session is known, so that the
// test can see it wait for a lock before it lets the lock go.
class WorkstationThread : public QThread
{
public:
    using Action = std::function<bool(const QSqlDatabase &local, const QSqlDatabase &server, QString *error)>;

    WorkstationThread(const testdb::ScratchDatabase &server, const testdb::ScratchDatabase &local, QString name,
                      Action action)
        : m_server(server), m_local(local), m_name(std::move(name)), m_action(std::move(action))
    {
    }
    ~WorkstationThread() override { wait(); }

    // The server session's process id, once the connections are open; 0 when they did not open.
    int begin()
    {
        start();
        m_opened.acquire();
        return m_pid;
    }
    bool finish()
    {
        wait();
        return m_succeeded;
    }
    QString error() const { return m_error; }

protected:
    void run() override
    {
        const QString serverName = m_name + QStringLiteral("_server");
        const QString localName = m_name + QStringLiteral("_local");
        {
            const QSqlDatabase server = m_server.open(serverName, false);
            const QSqlDatabase local = m_local.open(localName, false);
            m_pid = server.isOpen() && local.isOpen()
                        ? scalar(server, QStringLiteral("select pg_backend_pid()")).toInt()
                        : 0;
            m_opened.release();
            m_succeeded = m_pid > 0 && m_action(local, server, &m_error);
        }
        closeConnection(serverName);
        closeConnection(localName);
    }

private:
    const testdb::ScratchDatabase &m_server;
    const testdb::ScratchDatabase &m_local;
    QString m_name;
    Action m_action;
    QSemaphore m_opened;
    int m_pid = 0;
    bool m_succeeded = false;
    QString m_error;
};

// Whether the workstation's server session waits for a lock (a row, a transaction or an advisory lock), asked until
// it does, its action has ended, or half a minute has passed.
inline bool waitsForLock(const QSqlDatabase &observer, const WorkstationThread &workstation, int pid)
{
    const QDeadlineTimer limit(30000);
    while (!limit.hasExpired() && !workstation.isFinished()) {
        const QVariant kind =
            scalar(observer, QStringLiteral("select wait_event_type from pg_stat_activity where pid= :pid"),
                   {{QStringLiteral("pid"), pid}});
        if (kind.toString() == QLatin1String("Lock"))
            return true;
        QThread::yieldCurrentThread();
    }
    return false;
}
