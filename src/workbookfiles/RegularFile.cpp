/*
 * Turns the kind that KindOfFile finds into a reason to refuse the path, or into nothing when
 * opening may go ahead.
 */
#include "RegularFile.h"

#include "platform/FileKind.h"

std::optional<QString> NotARegularFile(const QString& path)
{
    const auto notRegular = [](const char* what) {
        return QStringLiteral("it is not a regular file (it is %1)").arg(QLatin1String(what));
    };
    switch (KindOfFile(path)) {
    case FileKind::Nothing:
    case FileKind::Regular: return std::nullopt;
    case FileKind::Folder: return QStringLiteral("it is a folder, not a file");
    case FileKind::Pipe: return notRegular("a pipe");
    case FileKind::Device: return notRegular("a device");
    case FileKind::Socket: return notRegular("a socket");
    // Shares the return below the switch; without a default label, compilers can warn about a kind
    // not listed here.
    case FileKind::Other: break;
    }
    return notRegular("of an unknown kind");
}
