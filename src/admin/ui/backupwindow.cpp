/*
 * Runs backup and restore inside a window. start builds the request through backupflow, creates a
 * BackupRun owned by the window and links its progress and end signals here. m_run is set from
 * start until runEnded, and it decides which buttons work, whether the window may close and
 * whether progress is shown. A restore takes two runs: an Inspect run checks the file, and
 * runEnded starts the Restore run once the operator confirms the backup's date. runFinished is
 * emitted only when the operator's whole action has ended.
 */
#include "admin/ui/backupwindow.h"

#include "admin/ui/backupflow.h"
#include "data/ui/buttonrow.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <climits>

BackupWindow::BackupWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackupWindow"));
    setWindowTitle(tr("数据备份恢复"));

    auto *group = new QGroupBox(tr("数据备份恢复"), this);
    auto *texts = new QVBoxLayout(group);
    for (const QString &line : {tr("备份：把服务器上的全部数据保存到一个备份文件中，任何一台工作站都可以读取。"),
                                tr("恢复：用备份文件中的数据替换服务器上现有的全部数据（操作日志保留）。"),
                                tr("恢复之前会显示备份的日期，请确认后再恢复。")})
        texts->addWidget(new QLabel(line, group));
    auto *warning = new QLabel(tr("注意：恢复后，备份之后录入的数据将不复存在！"), group);
    warning->setStyleSheet(QStringLiteral("color: #c00000;"));
    texts->addWidget(warning);

    m_stage = new QLabel(this);
    m_stage->setObjectName(QStringLiteral("stage"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // An idle range of 0..1. showProgress sets the real maximum once the run reports its total.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_buttons = addButtons(this, buttons,
                           {{tr("数据备份"), QStringLiteral("backup"), [this] { backUp(); }},
                            {tr("数据恢复"), QStringLiteral("restore"), [this] { restore(); }},
                            {tr("取消"), QStringLiteral("cancel"), [this] { cancel(); }},
                            {tr("返回"), QStringLiteral("back"), [this] { close(); }}});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(group);
    layout->addWidget(m_stage);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setRunning(false);
    // Fixed to the size the texts and buttons need.
    setFixedSize(sizeHint());
}

bool BackupWindow::backUp()
{
    if (isRunning())
        return false;
    const QString path = backupflow::chooseBackupFile(this);
    return !path.isEmpty() && start(BackupRun::Kind::Backup, path);
}

bool BackupWindow::restore()
{
    if (isRunning())
        return false;
    const QString path = backupflow::chooseRestoreFile(this);
    // A restore begins with a check of the file. The Restore run itself is started from runEnded.
    return !path.isEmpty() && start(BackupRun::Kind::Inspect, path);
}

void BackupWindow::cancel()
{
    // This only asks the run to stop. m_run stays set until finished arrives, so the buttons keep
    // their running state meanwhile.
    if (m_run) {
        m_run->cancel();
        m_stage->setText(tr("正在取消 …"));
    }
}

void BackupWindow::closeEvent(QCloseEvent *event)
{
    // Closing would stop the run half way; the operator cancels it first, or waits.
    if (isRunning()) {
        showMessage(tr("数据备份或恢复正在进行，请等它完成，或者先按“取消”。"));
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool BackupWindow::start(BackupRun::Kind kind, const QString &path)
{
    const std::optional<BackupRun::Request> request = backupflow::request(kind, path);
    if (!request)
        return false;
    m_run = new BackupRun(*request, this);
    connect(m_run, &BackupRun::progressed, this, &BackupWindow::showProgress);
    connect(m_run, &BackupRun::finished, this, &BackupWindow::runEnded);
    setRunning(true);
    m_stage->setText(kind == BackupRun::Kind::Backup ? tr("正在开始备份 …") : tr("正在打开备份文件 …"));
    emit runStarted(m_run);
    m_run->start();
    return true;
}

void BackupWindow::showProgress(const QString &stage, qint64 done, qint64 total)
{
    // Progress that arrives after a cancel is ignored so "正在取消 …" stays on screen.
    if (!m_run || m_run->wasCancelled())
        return;
    m_stage->setText(stage);
    // The same clamping as the progress dialog: a total of 0 still gives a range of 0..1, and done
    // never goes past the maximum.
    m_progress->setMaximum(int(qBound(qint64(1), total, qint64(INT_MAX))));
    m_progress->setValue(int(qBound(qint64(0), done, qint64(m_progress->maximum()))));
}

void BackupWindow::runEnded()
{
    BackupRun *run = m_run;
    // Cleared before anything else so that start can set the Restore run, and so isRunning is
    // false while messages are shown.
    m_run = nullptr;
    // It is still telling of its end, and is read below.
    const auto release = qScopeGuard([run] { run->deleteLater(); });
    setRunning(false);
    // A checked file is restored only after the operator has seen its date and agreed.
    if (run->request().kind == BackupRun::Kind::Inspect && run->succeeded()) {
        const QString path = run->request().path;
        // Declining, or having no server for the request, ends here with runFinished(false) and no
        // tellOutcome. request has already told the operator when there is no server.
        if (backupflow::confirmRestore(path, *run->header()) && start(BackupRun::Kind::Restore, path))
            return;
        emit runFinished(false);
        return;
    }
    backupflow::tellOutcome(*run);
    emit runFinished(run->succeeded());
}

void BackupWindow::setRunning(bool running)
{
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled((button->objectName() == QLatin1String("cancel")) == running);
    if (!running) {
        m_stage->clear();
        m_progress->setValue(0);
    }
}
