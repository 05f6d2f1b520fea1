#include "Backup.h"

#include "FileNameExtension.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"

#include <QFile>

namespace {
// Copies the file at path to backup, complete or not at all.
void CopyAsBackup(const QString& path, const QString& backup)
{
    const auto refuse = [&path](const QString& reason) {
        return Exception(QStringLiteral("Cannot keep a backup of \"%1\": %2.").arg(path, reason));
    };
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly)) throw refuse(existing.errorString());
    AtomicFile file(backup);
    // Copied a piece at a time: the file is never whole in memory, and the few pages of the
    // piece are the only ones the copy takes.
    constexpr qint64 kPiece = qint64{64} << 10;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 got = existing.read(piece.data(), kPiece);
        if (got < 0) throw refuse(existing.errorString());
        if (got == 0) break;
        file.Append(QByteArrayView(piece.constData(), got));
    }
    // Closed first: the backup's name may be a second name of this very file, which Windows
    // does not replace while it is open.
    existing.close();
    file.Commit();
}
}  // namespace

QString BackupPath(const QString& path)
{
    const QString extension = path.right(LowerCaseExtension(path).size());
    return path.chopped(extension.size()) + QStringLiteral(".bak") + extension;
}

QString KeepBackup(const QString& path)
{
    QString backup = BackupPath(path);
    if (!ReplaceWithSecondName(path, backup)) CopyAsBackup(path, backup);
    return backup;
}

KeptBackup::~KeptBackup()
{
    if (!AreOneFile(path_, backup_)) return;
    try {
        CopyAsBackup(path_, backup_);
    } catch (...) {
        // A file its user cannot write (read-only) cannot be copied over either: the backup's
        // name goes, which loses nothing, as the file holds the same bytes.
        if (AreOneFile(path_, backup_)) QFile::remove(backup_);
    }
}
