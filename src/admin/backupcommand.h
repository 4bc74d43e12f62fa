#pragma once

#include <QStringList>

// The headless backup for scripts and cron: lanting --backup FILE --server SERVER, SERVER as typed into the login's
// server field. Writes the backup file the window writes. Returns the exit code: 0 written, 1 failed, 2 bad
// arguments; -1 when the arguments do not ask for a backup.
int runBackupCommand(const QStringList &arguments);
