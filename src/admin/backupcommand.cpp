#include "admin/backupcommand.h"

#include "admin/databasebackup.h"
#include "data/database.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <cstdio>

namespace {
const QString BackupConnection = QStringLiteral("lanting_backup_command");

QString tr(const char *text)
{
    return QCoreApplication::translate("BackupCommand", text);
}

void complain(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The value after the option, or nothing when the option is missing or has no value.
QString valueOf(const QStringList &arguments, const QString &option)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size() || arguments.at(at + 1).startsWith(QStringLiteral("--")))
        return {};
    return arguments.at(at + 1);
}

// The folder must be there already: a typing error in a cron line should fail, not scatter folders about.
bool checkFolder(const QString &path, QString *error)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (folder.isDir() && folder.isWritable())
        return true;
    *error = tr("备份文件夹不存在或者不能写入：%1").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    return false;
}

bool backUp(const QString &path, const QString &serverField, QString *error)
{
    if (!checkFolder(path, error))
        return false;
    ConnectionTarget target = ConnectionTarget::fromServerField(serverField);
    // A server file that is not there is a wrong name: never create an empty one to back up.
    target.mustExist = true;
    QString reason;
    if (!openConnection(BackupConnection, target, &reason)) {
        qWarning().noquote() << "backup: cannot connect to" << target.describe() << reason;
        *error = tr("无法连接服务器数据库（%1），请检查服务器名称、网络和服务器。").arg(target.describe());
        return false;
    }
    const bool written =
        DatabaseBackup::write(QSqlDatabase::database(BackupConnection, false), serverField, path, {}, error);
    closeConnection(BackupConnection);
    return written;
}
} // namespace

int runBackupCommand(const QStringList &arguments)
{
    if (!arguments.contains(QStringLiteral("--backup")))
        return -1;
    const QString path = valueOf(arguments, QStringLiteral("--backup"));
    const QString server = valueOf(arguments, QStringLiteral("--server")).trimmed();
    if (path.isEmpty() || server.isEmpty()) {
        complain(tr("用法：lanting --backup 备份文件 --server 服务器（主机名、IP、“主机1,主机2”或数据库文件）"));
        return 2;
    }
    QString error;
    if (!backUp(path, server, &error)) {
        complain(tr("数据备份失败，没有写入备份文件：%1").arg(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(tr("数据备份成功！备份文件：%1").arg(QDir::toNativeSeparators(path))));
    return 0;
}
