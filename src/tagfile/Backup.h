#pragma once

#include "platform/AtomicFile.h"

#include <QString>

// The name under which an update keeps the file it replaces: beside it, ".bak" before the
// extension, so that the spreadsheet program still opens it ("plant TAG.xlsx" gives
// "plant TAG.bak.xlsx", "TAG" gives "TAG.bak"). One generation: the next update replaces it.
QString BackupPath(const QString& path);

// The backup that one update keeps of the file it replaces, made before the update writes and
// put in place only once the update has replaced the file (Commit): until then it lies under a
// temporary name beside the backup, so that an update that fails leaves an earlier backup as it
// was and nothing else behind. Where the file system allows, it is a second name of the file,
// which costs no copy and keeps the file's permissions and time: the update then writes a new
// file under the file's own name, and the old one stays under the backup's name alone.
// Otherwise the file is copied. A file that cannot be read, or a backup that cannot be
// written, raises an Exception naming the file and the system's reason.
class KeptBackup {
public:
    explicit KeptBackup(const QString& path);
    KeptBackup(const KeptBackup&) = delete;
    KeptBackup& operator=(const KeptBackup&) = delete;

    const QString& Path() const { return backup_; }
    // The update has replaced the file: the backup takes the backup's name, in one step
    // replacing an earlier backup. Where it cannot, its temporary file stays, holding the
    // replaced file's content, and the Exception raised says that the file is updated and names
    // that temporary file.
    void Commit();

private:
    QString path_;
    QString backup_;
    AtomicFile pending_;
};
