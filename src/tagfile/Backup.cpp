#include "Backup.h"

#include "FileNameExtension.h"
#include "platform/Exception.h"
#include "platform/LibraryFileName.h"

#include <QFile>

namespace {
// Copies the file at path into the backup's temporary file.
void CopyInto(const QString& path, AtomicFile& file)
{
    const auto refuse = [&path](const QString& reason) {
        return Exception(QStringLiteral("Cannot keep a backup of \"%1\": %2.").arg(path, reason));
    };
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly)) throw refuse(existing.errorString());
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
}
}  // namespace

QString BackupPath(const QString& path)
{
    const QString extension = path.right(LowerCaseExtension(path).size());
    return path.chopped(extension.size()) + QStringLiteral(".bak") + extension;
}

namespace {
// The backup's path, refused where it leads to the file itself: the file it replaces would be
// put back over the new one.
QString BackupPathOf(const QString& path)
{
    QString backup = BackupPath(path);
    if (AreOneFile(path, backup))
        throw Exception(
            QStringLiteral("Cannot keep a backup of \"%1\": \"%2\" leads to the file itself.").arg(path, backup));
    return backup;
}
}  // namespace

KeptBackup::KeptBackup(const QString& path) : path_(path), backup_(BackupPathOf(path)), pending_(backup_)
{
    if (!ReplaceWithSecondName(path, FromLibraryFileName(pending_.TempName()))) CopyInto(path, pending_);
}

void KeptBackup::Commit()
{
    try {
        pending_.Commit();
    } catch (const FileSaveError& error) {
        // The file is replaced already: the temporary file is the one copy of what it held.
        throw Exception(QStringLiteral("Cannot keep a backup of \"%1\" as \"%2\": %3. The file is updated; its "
                                       "previous content is in \"%4\".")
                            .arg(path_, backup_, error.Reason(), pending_.KeepTemporaryFile()));
    }
}
