#pragma once

#include <QString>

// The name under which an update keeps the file it replaces: beside it, ".bak" before the
// extension, so that the spreadsheet program still opens it ("plant TAG.xlsx" gives
// "plant TAG.bak.xlsx", "TAG" gives "TAG.bak"). One generation: the next update replaces it.
QString BackupPath(const QString& path);

// Keeps the file at path as BackupPath(path), complete or not at all (an earlier backup stays
// as it was on a failure), and answers the backup's path. Where the file system allows, the
// backup is a second name of the file, which costs no copy and keeps the file's permissions
// and time as they were: the update then writes a new file under the file's own name, and the
// old one stays under the backup's name alone. Otherwise the file is copied. A file that
// cannot be read or a backup that cannot be written raises an Exception naming the file and
// the system's reason.
QString KeepBackup(const QString& path);

// The backup kept for one update. An update that ends without replacing the file (it failed,
// or raised an error) leaves the file as it was; a backup that is still a second name of it is
// then made a copy of its own, so that a later change written into the file (as some editors
// write) does not reach the backup. Where no copy can be written, the backup's name is removed
// instead: it held the same bytes as the file.
class KeptBackup {
public:
    explicit KeptBackup(const QString& path) : path_(path), backup_(KeepBackup(path)) {}
    ~KeptBackup();
    KeptBackup(const KeptBackup&) = delete;
    KeptBackup& operator=(const KeptBackup&) = delete;

    const QString& Path() const { return backup_; }

private:
    QString path_;
    QString backup_;
};
