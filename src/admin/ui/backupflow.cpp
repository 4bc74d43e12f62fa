#include "admin/ui/backupflow.h"

#include "admin/databasebackup.h"
#include "app/databaseconnections.h"
#include "app/programsettings.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <climits>

namespace backupflow {
namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("backupflow", text);
}

// A progress bar over the parent, moved on by the backup or restore; "取消" stops it.
class ProgressWindow
{
public:
    ProgressWindow(QWidget *parent, const QString &title) : m_dialog(QString(), tr("取消"), 0, 1, parent)
    {
        m_dialog.setObjectName(QStringLiteral("backupProgress"));
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setMinimumWidth(380);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    BackupProgress report()
    {
        return [this](const QString &stage, qint64 done, qint64 total) {
            m_dialog.setLabelText(stage);
            m_dialog.setMaximum(int(qBound(qint64(1), total, qint64(INT_MAX))));
            m_dialog.setValue(int(qMin(done, qint64(INT_MAX)))); // a modal bar lets the window repaint here
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

QString serverName()
{
    if (const ProgramSettings *settings = ProgramSettings::instance())
        return settings->str_server;
    return databaseConnections()->adoacccon().databaseName();
}
} // namespace

bool backUp(QWidget *parent)
{
    const QString path =
        FileChooser::newFileName(parent, tr("数据备份"), DatabaseBackup::fileFilter(), DatabaseBackup::fileSuffix());
    if (path.isEmpty())
        return false;
    QString error;
    bool written = false;
    {
        ProgressWindow progress(parent, tr("数据备份"));
        written =
            DatabaseBackup::write(databaseConnections()->adoacccon(), serverName(), path, progress.report(), &error);
    }
    if (!written) {
        showMessage(tr("数据备份失败：%1").arg(error));
        return false;
    }
    showMessage(tr("数据备份成功！备份文件：%1").arg(path));
    return true;
}

bool restore(QWidget *parent)
{
    const QString path = FileChooser::openFileName(parent, tr("数据恢复"), DatabaseBackup::fileFilter());
    if (path.isEmpty())
        return false;
    QString error;
    std::optional<BackupHeader> header;
    {
        ProgressWindow progress(parent, tr("数据恢复"));
        header = DatabaseBackup::inspect(path, &error, progress.report());
    }
    if (!header) {
        showMessage(error);
        return false;
    }
    const QString question = tr("备份文件“%1”中的数据备份于 %2（来源服务器：%3）。\n恢复后，服务器上现有的数据将全部被"
                                "备份中的数据替换。\n您确定要恢复吗？")
                                 .arg(QFileInfo(path).fileName(),
                                      header->created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), header->server);
    if (!askYesNo(question))
        return false;
    bool restored = false;
    {
        ProgressWindow progress(parent, tr("数据恢复"));
        restored = DatabaseBackup::restore(databaseConnections()->adoacccon(), path, progress.report(), &error);
    }
    if (!restored) {
        showMessage(tr("数据恢复失败，服务器上的数据没有改变：%1").arg(error));
        return false;
    }
    showMessage(tr("数据恢复成功！"));
    return true;
}

} // namespace backupflow
