#pragma once

#include <QString>

// The program folder holds the workstation's own files: lanting.ini, bddat/ (the local database), pic/ (the
// room pictures), fkpic/ (tenant photos). It is LANTING_HOME when set; else, for an
// installed program, the user's data folder (XDG_DATA_HOME/lanting, by default ~/.local/share/lanting); else,
// in a build tree, the executable's own folder.
QString programFolder();
QString localDatabasePath();
// The program file as if it lay in the program folder: the settings file is named after it and sits there.
QString programFileInProgramFolder();

// The files shipped with the program that every user shares, read only: pic/ and guide/. For an
// installed program <exe>/../share/lanting, in a build tree the executable's folder.
QString sharedDataFolder();
// The HTML user guide: LANTING_GUIDE_DIR when set, <shared>/guide when installed, else docs/guide of the source tree. The installed
// location is returned when neither exists, so that a caller can name it.
QString guideFolder();
// Whether the executable runs from an installed layout (<prefix>/bin with <prefix>/share/lanting beside it, or
// a folder the user cannot write to) rather than from a build tree.
bool runsInstalled();
