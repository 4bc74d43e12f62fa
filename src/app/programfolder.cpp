/*
 * Makes a workstation's program folder usable. It creates bddat, fkpic and pic, then copies shared
 * pictures that pic lacks, and only then builds a missing local database, whose folder must
 * already exist. The database is built through initLocalDatabase under a temporary name and then
 * renamed. Files already present, including an existing database, are left untouched. Each failure
 * comes back as a Chinese message for the operator that names the folder and suggests
 * LANTING_HOME.
 */
#include "app/programfolder.h"

#include "app/setup.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString LocalDatabase = QStringLiteral("bddat/qlmdemo.mdb");

QString folderProblem(const QString &folder, const QString &what)
{
    return QStringLiteral("程序文件夹 %1 无法使用：%2。\n\n请确认这个文件夹可以写入，或者用环境变量 LANTING_HOME "
                          "指定一个可以写入的文件夹，然后重新启动程序。")
        .arg(QDir::toNativeSeparators(folder), what);
}

// A copy the user may change later: files installed read-only would otherwise stay read-only.
void copyIfMissing(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) || !QFileInfo(from).isFile())
        return;
    if (!QFile::copy(from, to)) {
        qWarning().noquote() << "cannot copy" << from << "to" << to;
        return;
    }
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                  QFile::ReadGroup | QFile::ReadOther);
}

void copySharedFiles(const QDir &folder, const QString &sharedFolder)
{
    const QDir shared(sharedFolder);
    // In a build tree the shared folder is the program folder itself, so every copy would be a
    // file onto itself; nothing is copied.
    if (QDir::cleanPath(shared.absolutePath()) == QDir::cleanPath(folder.absolutePath()))
        return;
    const QDir pictures(shared.filePath(QStringLiteral("pic")));
    // Only plain files directly inside pic are taken; subfolders are not copied.
    for (const QString &name : pictures.entryList(QDir::Files))
        copyIfMissing(pictures.filePath(name), folder.filePath(QStringLiteral("pic/") + name));
}

// Made under another name and moved into place once complete, so that a start that fails half-way never
// leaves a local database without its tables behind.
bool createLocalDatabase(const QString &file, QString *error)
{
    const QString building = file + QStringLiteral(".new");
    // A .new file left by an earlier failed start is removed first, so the schema is built into a
    // fresh file.
    QFile::remove(building);
    if (!initLocalDatabase(building, error)) {
        QFile::remove(building);
        return false;
    }
    // QFile::rename fails when the target exists; the caller only gets here after finding no
    // database at that path.
    if (!QFile::rename(building, file)) {
        QFile::remove(building);
        *error = QStringLiteral("cannot rename %1").arg(building);
        return false;
    }
    return true;
}
} // namespace

bool prepareProgramFolder(const QString &folder, const QString &sharedFolder, QString *problem)
{
    const QDir dir(folder);
    for (const QString &sub : {QStringLiteral("bddat"), QStringLiteral("fkpic"), QStringLiteral("pic")}) {
        if (!dir.mkpath(sub)) {
            *problem = folderProblem(folder, QStringLiteral("无法在其中建立文件夹 %1").arg(sub));
            return false;
        }
    }
    copySharedFiles(dir, sharedFolder);
    const QString database = dir.filePath(LocalDatabase);
    // An existing database is neither checked nor rebuilt here.
    if (QFileInfo::exists(database))
        return true;
    QString error;
    if (!createLocalDatabase(database, &error)) {
        // The detailed error goes only to the log; the operator reads the general message naming
        // the database file.
        qWarning().noquote() << "local database" << database << error;
        *problem = folderProblem(folder, QStringLiteral("无法在其中建立本地数据库 %1").arg(LocalDatabase));
        return false;
    }
    return true;
}

QString localDatabaseUnusableMessage(const QString &file)
{
    return QStringLiteral("ACCESS数据库出错\n\n本地数据库 %1 无法打开：它已损坏、不是数据库文件，或者不能读取。\n"
                          "请退出程序，把这个文件改名或移走后重新启动程序，程序会建立一个新的本地数据库。")
        .arg(QDir::toNativeSeparators(file));
}
