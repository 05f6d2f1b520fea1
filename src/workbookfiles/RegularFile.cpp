#include "RegularFile.h"

#include <sys/stat.h>
#include <QFile>

std::optional<QString> NotARegularFile(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    const mode_t type = status.st_mode & S_IFMT;
    const auto notRegular = [](const char* what) {
        return QStringLiteral("it is not a regular file (it is %1)").arg(QLatin1String(what));
    };
    switch (type) {
    case S_IFREG: return std::nullopt;
    case S_IFDIR: return QStringLiteral("it is a folder, not a file");
    case S_IFIFO: return notRegular("a pipe");
    case S_IFCHR:
    case S_IFBLK: return notRegular("a device");
    case S_IFSOCK: return notRegular("a socket");
    }
    return notRegular("of an unknown kind");
}
