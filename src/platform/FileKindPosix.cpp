/*
 * Maps the type bits from stat to a kind. Every failure of stat gives Nothing, a folder that may
 * not be searched as well as a missing file.
 */
#include "FileKind.h"

#include <sys/stat.h>
#include <QFile>

FileKind KindOfFile(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return FileKind::Nothing;
    switch (status.st_mode & S_IFMT) {
    case S_IFREG: return FileKind::Regular;
    case S_IFDIR: return FileKind::Folder;
    case S_IFIFO: return FileKind::Pipe;
    case S_IFCHR:
    case S_IFBLK: return FileKind::Device;
    case S_IFSOCK: return FileKind::Socket;
    }
    return FileKind::Other;
}
