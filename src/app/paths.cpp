#include "app/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString installedSharedFolder()
{
    return QDir::cleanPath(QDir(executableFolder()).filePath(QStringLiteral(LANTING_SHARE_FROM_BIN)));
}

QString userDataFolder()
{
    // GenericDataLocation, not AppLocalDataLocation: the latter follows the application name, which is the
    // Chinese title, and the organisation name; the folder should be the plain program name.
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Never a folder relative to wherever the program was started from.
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(data).filePath(QStringLiteral("lanting"));
}
} // namespace

bool runsInstalled()
{
    return QFileInfo(installedSharedFolder()).isDir() || !QFileInfo(executableFolder()).isWritable();
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("LANTING_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return runsInstalled() ? userDataFolder() : executableFolder();
}

QString localDatabasePath()
{
    return QDir(programFolder()).filePath(QStringLiteral("bddat/qlmdemo.mdb"));
}

QString programFileInProgramFolder()
{
    return QDir(programFolder()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString sharedDataFolder()
{
    const QString installed = installedSharedFolder();
    return QFileInfo(installed).isDir() ? installed : executableFolder();
}

QString guideFolder()
{
    const QString chosen = qEnvironmentVariable("LANTING_GUIDE_DIR");
    if (!chosen.isEmpty())
        return chosen;
    const QString shared = QDir(sharedDataFolder()).filePath(QStringLiteral("guide"));
    if (QFileInfo(shared).isDir())
        return shared;
#ifdef LANTING_SOURCE_GUIDE
    if (QFileInfo(QStringLiteral(LANTING_SOURCE_GUIDE)).isDir())
        return QStringLiteral(LANTING_SOURCE_GUIDE);
#endif
    return shared;
}
