/*
 * Holds the operator-facing steps of backup and restore around BackupRun: choosing a file,
 * building a request for the server of the login, asking before a restore, and reporting the end.
 * backUp chains these for a caller that has to wait. It builds the request and runs it behind an
 * application-modal progress dialog. The dialog's exec returns when the run finishes or the
 * operator stops it, and then the outcome is reported.
 */
#include "admin/ui/backupflow.h"

#include "app/databaseconnections.h"
#include "app/programsettings.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <climits>

namespace backupflow {
namespace {
// A local tr, so these free functions translate under the "backupflow" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("backupflow", text);
}

// The name from the program settings wins whenever settings exist. Otherwise a SQLite target is
// named by its file and any other target by its host.
QString serverName(const ConnectionTarget &target)
{
    if (const ProgramSettings *settings = ProgramSettings::instance())
        return settings->str_server;
    return target.engine == Engine::Sqlite ? target.file : target.host;
}

void tellBackup(const BackupRun &run)
{
    if (run.succeeded())
        showMessage(tr("数据备份成功！备份文件：%1").arg(run.request().path));
    else if (run.wasCancelled())
        showMessage(tr("数据备份已取消，没有写入备份文件。"));
    else
        showMessage(tr("数据备份失败：%1").arg(run.errorText()));
}

void tellRestore(const BackupRun &run)
{
    if (run.succeeded())
        showMessage(tr("数据恢复成功！"));
    else if (run.wasCancelled())
        showMessage(tr("数据恢复已取消，服务器上的数据没有改变。"));
    else if (run.request().kind == BackupRun::Kind::Inspect)
        showMessage(run.errorText());
    else
        showMessage(tr("数据恢复失败，服务器上的数据没有改变：%1").arg(run.errorText()));
}
} // namespace

QString chooseBackupFile(QWidget *parent)
{
    return FileChooser::newFileName(parent, tr("数据备份"), DatabaseBackup::fileFilter(), DatabaseBackup::fileSuffix());
}

QString chooseRestoreFile(QWidget *parent)
{
    return FileChooser::openFileName(parent, tr("数据恢复"), DatabaseBackup::fileFilter());
}

std::optional<BackupRun::Request> request(BackupRun::Kind kind, const QString &path)
{
    const DatabaseConnections *data = databaseConnections();
    const std::optional<ConnectionTarget> target = data ? data->serverTarget() : std::nullopt;
    if (!target) {
        showMessage(tr("还没有连接服务器数据库，请先登录！"));
        return std::nullopt;
    }
    return BackupRun::Request{kind, *target, serverName(*target), path};
}

bool confirmRestore(const QString &path, const BackupHeader &header)
{
    const QString question = tr("备份文件“%1”中的数据备份于 %2（来源服务器：%3）。\n恢复后，服务器上现有的数据将全部被"
                                "备份中的数据替换。\n您确定要恢复吗？")
                                 .arg(QFileInfo(path).fileName(),
                                      header.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), header.server);
    return askYesNo(question);
}

void tellOutcome(const BackupRun &run)
{
    if (run.request().kind == BackupRun::Kind::Backup)
        tellBackup(run);
    else
        tellRestore(run);
}

bool backUp(QWidget *parent)
{
    const QString path = chooseBackupFile(parent);
    // An empty path means the dialog was cancelled: no request is made and no message is shown.
    const std::optional<BackupRun::Request> backup =
        path.isEmpty() ? std::nullopt : request(BackupRun::Kind::Backup, path);
    if (!backup)
        return false;
    BackupRun run(*backup);
    QProgressDialog dialog(tr("正在开始备份 …"), tr("取消"), 0, 1, parent);
    dialog.setObjectName(QStringLiteral("backupProgress"));
    dialog.setWindowTitle(tr("数据备份"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumWidth(380);
    // With auto close and auto reset off, the dialog stays open even at its maximum. It closes
    // only through finished below or through the operator.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QObject::connect(&run, &BackupRun::progressed, &dialog, [&dialog](const QString &stage, qint64 done, qint64 total) {
        dialog.setLabelText(stage);
        // The range is clamped to 1..INT_MAX because the dialog takes int, and done is kept inside
        // it. For example, a total of 0 gives a range of 0..1, and a total of 5,000,000,000 gives
        // INT_MAX.
        dialog.setMaximum(int(qBound(qint64(1), total, qint64(INT_MAX))));
        dialog.setValue(int(qBound(qint64(0), done, qint64(dialog.maximum()))));
    });
    // Both the cancel button and closing the dialog (rejected) ask the run to stop.
    QObject::connect(&dialog, &QProgressDialog::canceled, &run, &BackupRun::cancel);
    QObject::connect(&dialog, &QDialog::rejected, &run, &BackupRun::cancel);
    // Only the run's end closes the dialog with Accepted, and any other end of exec counts as
    // stopped by the operator.
    QObject::connect(&run, &BackupRun::finished, &dialog, [&dialog] { dialog.done(QDialog::Accepted); });
    run.start();
    // After a stop, the thread may still be working. Waiting makes the result final before
    // tellOutcome reads it and before run leaves scope.
    if (dialog.exec() != QDialog::Accepted)
        run.wait(); // closed by the operator: cancelled, and stopping
    tellOutcome(run);
    return run.succeeded();
}

} // namespace backupflow
