/*
 * Decides from the name alone whether a path is a pipe or a device, and asks the file system for
 * attributes only when it is neither. Anything left that has attributes is a folder or a regular
 * file.
 */
#include "FileKind.h"

#include <windows.h>
#include <QDir>
#include <QStringList>

namespace {
// The names Windows keeps for its devices in every folder, whatever extension follows.
bool IsReservedDeviceName(const QString& path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
    // The cut is at the first full stop, and blanks before it are dropped: "C:\logs\nul .tar.gz"
    // gives "nul .tar.gz", then "nul ", then "nul", and is found as "NUL".
    name = name.left(name.indexOf(QLatin1Char('.')));  // the whole name where there is no full stop
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    name = name.toUpper();
    static const QStringList kDevices = {QStringLiteral("CON"),   QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                         QStringLiteral("NUL"),   QStringLiteral("CONIN$"), QStringLiteral("CONOUT$"),
                                         QStringLiteral("CLOCK$")};
    if (kDevices.contains(name)) return true;
    return name.size() == 4 && (name.startsWith(QLatin1String("COM")) || name.startsWith(QLatin1String("LPT"))) &&
           name[3] >= QLatin1Char('1') && name[3] <= QLatin1Char('9');
}
}  // namespace

FileKind KindOfFile(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\.\\pipe\\"), Qt::CaseInsensitive) ||
        native.startsWith(QLatin1String("\\\\?\\pipe\\"), Qt::CaseInsensitive))
        return FileKind::Pipe;
    // The pipe test has to come first, since "\\.\pipe\" also starts with "\\.\" and would be
    // taken for a device here.
    if (native.startsWith(QLatin1String("\\\\.\\")) || IsReservedDeviceName(native)) return FileKind::Device;
    const DWORD attributes = GetFileAttributesW(native.toStdWString().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Nothing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
    return FileKind::Regular;
}
