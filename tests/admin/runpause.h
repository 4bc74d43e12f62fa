#pragma once

#include "admin/backuprun.h"

#include <QSemaphore>
#include <atomic>
#include <memory>

// Holds a backup or restore on its own thread at the first report whose stage begins with the given text, until
// the test lets it go on: what the test does meanwhile happens while the run is certainly half way. A pause that
// goes (a test that failed meanwhile) lets the run go on.
class RunPause
{
public:
    // A bound on waiting for a run that went wrong, never a measure of how long a run takes.
    static constexpr int Bound = 120000;

    RunPause(BackupRun &run, const QString &stage) : m_state(std::make_shared<State>())
    {
        QObject::connect(
            &run, &BackupRun::progressed, &run,
            [state = m_state, stage](const QString &now, qint64, qint64) {
                if (!now.startsWith(stage) || state->held.exchange(true))
                    return;
                state->reached.release();
                state->resume.acquire();
            },
            Qt::DirectConnection);
    }
    ~RunPause() { resume(); }
    RunPause(const RunPause &) = delete;
    RunPause &operator=(const RunPause &) = delete;

    // Waits for the run to get there.
    bool reached()
    {
        m_reached = m_reached || m_state->reached.tryAcquire(1, Bound);
        return m_reached;
    }
    // Whether it is there now, for a test that keeps its own thread's events going meanwhile.
    bool reachedNow()
    {
        m_reached = m_reached || m_state->reached.tryAcquire();
        return m_reached;
    }
    // Lets the run go on.
    void resume()
    {
        if (!m_resumed) {
            m_resumed = true;
            m_state->resume.release();
        }
    }

private:
    struct State
    {
        std::atomic<bool> held = false;
        QSemaphore reached;
        QSemaphore resume;
    };
    std::shared_ptr<State> m_state;
    bool m_reached = false;
    bool m_resumed = false;
};
