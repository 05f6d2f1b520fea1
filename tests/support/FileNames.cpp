/*
 * Implements the file operations twice, through the Win32 API and through POSIX calls with some
 * help from Qt. The functions keep no state between calls and report failure by false, 0 or an
 * empty text instead of throwing, so the test decides what a failure means.
 */
#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>

namespace {
std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }
}  // namespace

bool MakeSymbolicLink(const QString& target, const QString& link)
{
    // The Win32 call takes the new link first and its target second, the reverse of this
    // function's parameters.
    if (!CreateSymbolicLinkW(Wide(link).c_str(), Wide(target).c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    // Success of the call is not enough: the link must also be seen as one. Otherwise what was
    // made is removed, so that a false result leaves nothing at that path.
    if (QFileInfo(link).isSymbolicLink()) return true;
    QFile::remove(link);
    return false;
}

std::string SymbolicLinkLimit()
{
    return " (Windows makes symbolic links only for administrators and in developer mode, and wine shows them to "
           "Windows programs as the files they lead to)";
}

bool MakeSecondName(const QString& existing, const QString& name)
{
    return CreateHardLinkW(Wide(name).c_str(), Wide(existing).c_str(), nullptr);
}

int NameCount(const QString& path)
{
    // Asks for no access rights, since only metadata is read, and shares everything so that other
    // open handles do not get in the way. The backup flag lets a directory be opened as well.
    const HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    // Closed before the result is looked at, so no path leaks the handle.
    CloseHandle(file);
    return known ? static_cast<int>(info.nNumberOfLinks) : 0;
}

QString FileIdentity(const QString& path)
{
    const HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return QString();
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return QString();
    // The file index comes in two 32-bit halves, and both are needed together with the volume to
    // tell files apart.
    return QStringLiteral("%1:%2:%3").arg(info.dwVolumeSerialNumber).arg(info.nFileIndexHigh).arg(info.nFileIndexLow);
}

bool MarkKept(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    // The hidden bit is added to the attributes already there, so the others survive.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(Wide(path).c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

bool IsMarkedKept(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}
#else
#include <sys/stat.h>
#include <unistd.h>

bool MakeSymbolicLink(const QString& target, const QString& link) { return QFile::link(target, link); }

// The empty text is what makes the skip macro treat a failed link as a test failure here.
std::string SymbolicLinkLimit() { return std::string(); }

bool MakeSecondName(const QString& existing, const QString& name)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) == 0;
}

int NameCount(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    // A plain new file has 1 name, and MakeSecondName raises that to 2.
    return static_cast<int>(info.st_nlink);
}

QString FileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return QString();
    // Two hard names of one file give the same text. stat follows symbolic links, so a link gives
    // the identity of its target.
    return QStringLiteral("%1:%2").arg(info.st_dev).arg(info.st_ino);
}

// 0640 differs from the 0644 that a new file gets under the common umask 022, so a save that loses
// the permissions shows.
bool MarkKept(const QString& path) { return ::chmod(QFile::encodeName(path).constData(), 0640) == 0; }

bool IsMarkedKept(const QString& path)
{
    struct stat info {};
    // The mask drops the file type bits but keeps setuid, setgid and sticky, so the permissions
    // must match exactly.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & 07777) == 0640;
}
#endif
