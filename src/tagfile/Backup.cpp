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
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot keep a backup of \"%1\": %2.").arg(path, existing.errorString()));
    const QByteArray bytes = existing.readAll();
    if (existing.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Cannot keep a backup of \"%1\": %2.").arg(path, existing.errorString()));
    QString backup = BackupPath(path);
    AtomicFile file(backup);
    file.Write(bytes);
    file.Commit();
    return backup;
}
