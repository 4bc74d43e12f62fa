#pragma once

class QWidget;

// Backing up and restoring as the operator sees it: the file dialog, a progress bar that keeps the window
// alive, the question before a restore, and what came of it.
namespace backupflow {

// Asks where to write the backup and writes it. True when the file was written.
bool backUp(QWidget *parent);
// Asks for a backup file, names its date in a yes/no question and restores it. True when restored.
bool restore(QWidget *parent);

} // namespace backupflow
