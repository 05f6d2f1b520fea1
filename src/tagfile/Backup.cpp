#include "Backup.h"

#include "FileNameExtension.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"

#include <QFile>

QString BackupPath(const QString& path)
{
    const QString extension = path.right(LowerCaseExtension(path).size());
    return path.chopped(extension.size()) + QStringLiteral(".bak") + extension;
}

QString KeepBackup(const QString& path)
{
    const auto refuse = [&path](const QString& reason) {
        return Exception(QStringLiteral("Cannot keep a backup of \"%1\": %2.").arg(path, reason));
    };
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly)) throw refuse(existing.errorString());
    QString backup = BackupPath(path);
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
    file.Commit();
    return backup;
}
