#pragma once

#include <QString>

// The name under which an update keeps the file it replaces: beside it, ".bak" before the
// extension, so that the spreadsheet program still opens it ("plant TAG.xlsx" gives
// "plant TAG.bak.xlsx", "TAG" gives "TAG.bak"). One generation: the next update replaces it.
QString BackupPath(const QString& path);

// Copies the file at path to BackupPath(path), complete or not at all (an earlier backup stays
// as it was on a failure), and answers the backup's path. A file that cannot be read or a
// backup that cannot be written raises an Exception naming the file and the system's reason.
QString KeepBackup(const QString& path);
