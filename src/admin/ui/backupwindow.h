#pragma once

#include "admin/backuprun.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// "数据备份恢复": backs the server's data up into a file, or restores it from one. The work runs on a thread of
// its own with its progress shown here; "取消" stops it and leaves nothing changed.
class BackupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BackupWindow(QWidget *parent = nullptr);

    // Each asks for the file and starts the run; true when it started. runFinished tells of its end.
    bool backUp();
    // Checks the chosen file first, then asks before it replaces the server's data.
    bool restore();
    void cancel();
    bool isRunning() const { return m_run != nullptr; }

signals:
    // A run is about to start (the check of a file before a restore is a run of its own).
    void runStarted(BackupRun *run);
    // The operator's backup or restore came to its end, whatever the end (written, restored, refused, declined,
    // cancelled), and the operator was told.
    void runFinished(bool succeeded);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool start(BackupRun::Kind kind, const QString &path);
    void showProgress(const QString &stage, qint64 done, qint64 total);
    void runEnded();
    void setRunning(bool running);

    BackupRun *m_run = nullptr;
    QLabel *m_stage = nullptr;
    QProgressBar *m_progress = nullptr;
    QList<QPushButton *> m_buttons;
};
