#pragma once

#include "admin/backuprun.h"

#include <QString>
#include <optional>

class QWidget;

// Backing up and restoring as the operator sees it: the file dialogs, the server to work on, the question before a
// restore, and what came of a run.
namespace backupflow {

// Where to write the backup; empty when the operator cancels.
QString chooseBackupFile(QWidget *parent);
// The backup file to restore; empty when the operator cancels.
QString chooseRestoreFile(QWidget *parent);
// A run on the server of the login; nothing (and the operator told why) when there is no server.
std::optional<BackupRun::Request> request(BackupRun::Kind kind, const QString &path);
// Names the backup's date and source and asks whether to replace the server's data by it.
bool confirmRestore(const QString &path, const BackupHeader &header);
// Tells the operator how a finished backup or restore went.
void tellOutcome(const BackupRun &run);

// For a window that must not go on before the backup is made (the initialisation): asks where to write it and
// writes it on its own thread behind a progress box that blocks the program's windows until it ends, with
// "取消". True when the file was written.
bool backUp(QWidget *parent);

} // namespace backupflow
