#pragma once

#include <QString>
#include <QStringList>

// Where programs keep data, by the platform's rules. Each folder is absolute, with "/" between
// its names.

// The user's own: on Linux $XDG_DATA_HOME, or ~/.local/share where it is unset or relative (as
// freedesktop.org's base directory rules say); on Windows the user's application data folder
// (%APPDATA%, which roams with the user), or AppData/Roaming in the home folder where unset.
QString UserDataHome();

// The installed programs' shared data: on Linux each absolute folder of $XDG_DATA_DIRS, or
// /usr/local/share and /usr/share where it names none; on Windows none, as an installed program
// keeps its data in its own folder.
QStringList SystemDataFolders();

// The user's data folder as people are told of it, whatever the environment says, in the
// system's own form with its trailing separator: "~/.local/share/" on Linux, "%APPDATA%\" on
// Windows. A folder under it is named with the system's separator (QDir::separator()).
QString UserDataHomeAsNamed();

// The system data folders as people are told of them, each in the system's own form with its
// trailing separator: on Linux "/usr/share/", where an installed package puts its data (the
// other folders of $XDG_DATA_DIRS are looked in, not named); on Windows none.
QStringList SystemDataFoldersAsNamed();

// Whether `folder` is where an installer put a program for every user, which users may not
// change: on Windows a folder under Program Files (%ProgramFiles%, %ProgramW6432%); on Linux
// none, where an installed program's data lies in the system data folders instead.
bool IsInstalledProgramFolder(const QString& folder);
