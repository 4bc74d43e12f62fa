/*
 * Helpers for tests that run PostgreSQL servers of their own: finding the newest server programs,
 * picking a loopback port, running programs to the end and stopping a server abruptly. Under root
 * the server runs as postgres, so crash switches user with runuser and openToServer widens a
 * folder's permissions.
 */
#include "common/throwawayserver.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace throwawayserver {

QString binaries()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Version folders sort by number, so 16 comes after 9 rather than before it as in name order;
    // the scan then goes from the highest down to the first one with an executable pg_ctl.
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString bin = versions.filePath(*it + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    return QString();
}

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back; 0 is
    // returned when either call fails.
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A run that has not ended in two minutes counts as failed, though its output so far is still
    // returned.
    const bool finished = process.waitForFinished(120000);
    const QString said = QString::fromUtf8(process.readAll());
    if (output)
        *output = said;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool pgScript(const QStringList &arguments)
{
    QString output;
    const bool ok = run(QStringLiteral("bash"), QStringList{QStringLiteral(LANTING_SOURCE_DIR "/scripts/pg.sh")} + arguments,
                        &output);
    if (!ok)
        qWarning().noquote() << "scripts/pg.sh" << arguments.join(u' ') << output;
    return ok;
}

bool crash(const QString &binaries, const QString &dataDir)
{
    QStringList command{binaries + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dataDir, QStringLiteral("-m"),
                        QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")};
    // As root the command becomes runuser -u postgres -- pg_ctl ...; otherwise pg_ctl is taken off
    // the front and run directly.
    if (::geteuid() == 0)
        command = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
    const QString program = ::geteuid() == 0 ? QStringLiteral("runuser") : command.takeFirst();
    QString output;
    const bool ok = run(program, command, &output);
    if (!ok)
        qWarning().noquote() << "immediate stop of" << dataDir << output;
    return ok;
}

bool openToServer(const QString &folder)
{
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

} // namespace throwawayserver
