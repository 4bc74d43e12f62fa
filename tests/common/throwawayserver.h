#pragma once

#include <QString>
#include <QStringList>

// PostgreSQL servers a test starts, crashes and stops on its own, apart from the suite's shared server.
namespace throwawayserver {

// The newest PostgreSQL server programs of the machine, as scripts/pg.sh finds them; empty when there are none.
QString binaries();
// A loopback port nothing listens on at the moment.
int freePort();
// Runs a program to its end; true when it ended well. Its merged output goes to *output when asked for.
bool run(const QString &program, const QStringList &arguments, QString *output = nullptr);
// scripts/pg.sh with the arguments; its output is logged when it fails.
bool pgScript(const QStringList &arguments);
// An immediate stop: every session ends on the spot, nothing is handed over, and the server recovers from its log
// when it starts again. Runs as postgres under root, as the script does.
bool crash(const QString &binaries, const QString &dataDir);
// Lets the server, which runs as postgres under root, reach a folder of the test's.
bool openToServer(const QString &folder);

} // namespace throwawayserver
