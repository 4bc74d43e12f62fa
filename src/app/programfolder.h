#pragma once

#include <QString>

// Makes a program folder ready for use, as on a workstation's first start: the folder itself, bddat/ with a new
// local database when it has none, fkpic/, and pic/ with the room pictures copied from the shared files where
// they are missing. Files already there are kept (an office may have replaced a picture, and the local database
// holds the workstation's pending lines). Returns false with an explanation for the operator, in Chinese, of
// what to do when the folder cannot be made ready.
bool prepareProgramFolder(const QString &folder, const QString &sharedFolder, QString *problem);

// What the operator reads when the local database exists but cannot be opened.
QString localDatabaseUnusableMessage(const QString &file);
