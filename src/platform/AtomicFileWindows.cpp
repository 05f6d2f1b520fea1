#include "AtomicFileCalls.h"

#include "SystemError.h"
#include "WindowsError.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <string>

namespace atomicfile {
namespace {
// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinks = 40;

std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

// What a replaced file's attributes say that its new content keeps (read-only aside, which would
// refuse the replacement itself).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The failure of the C runtime's call just made, with errno's reason.
bool Failed(QString& reason)
{
    reason = SystemErrorText(errno);
    return false;
}
}  // namespace

// Shortcuts (.lnk) are files of their own, not links.
std::optional<QString> FollowLinks(const QString& path, QString& reason)
{
    QString file = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        const QFileInfo info(file);
        if (!info.isSymbolicLink()) return file;
        file = info.symLinkTarget();
    }
    reason = QStringLiteral("Too many levels of symbolic links");
    return std::nullopt;
}

// The access rights of any new file in the folder; a replaced file's own are kept by PutInPlace.
Creation CreateNew(const QString& temp, const QString&, QString& reason)
{
    const int fd =
        _wopen(Wide(temp).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        const Creation creation = errno == EEXIST ? Creation::Taken : Creation::Failed;
        Failed(reason);
        return creation;
    }
    _close(fd);
    return Creation::Created;
}

int OpenEmptied(const QString& temp, QString& reason)
{
    const int fd = _wopen(Wide(temp).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) Failed(reason);
    return fd;
}

qsizetype WriteSome(int fd, const char* data, qsizetype size, QString& reason)
{
    // The runtime writes at most an int's worth at a time.
    const unsigned piece = static_cast<unsigned>(std::min<qsizetype>(size, qsizetype{1} << 30));
    const int written = _write(fd, data, piece);
    if (written > 0) return written;
    reason = SystemErrorText(written < 0 ? errno : EIO);
    return 0;
}

bool Close(int fd, QString& reason) { return _close(fd) == 0 || Failed(reason); }

bool Flush(const QString& temp, QString& reason)
{
    const int fd = _wopen(Wide(temp).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return Failed(reason);
    if (_commit(fd) != 0) {
        Failed(reason);
        _close(fd);
        return false;
    }
    _close(fd);
    return true;
}

// An existing file is replaced keeping its attributes and access rights; where that cannot be
// done (a file system without them), or nothing stands there yet, the new file is moved over
// the name.
bool PutInPlace(const QString& tempPath, const QString& replacedPath, QString& reason)
{
    const std::wstring temp = Wide(tempPath);
    const std::wstring replaced = Wide(replacedPath);
    const DWORD attributes = GetFileAttributesW(replaced.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A folder at the name stays, with all it holds (as rename refuses it on Linux).
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = SystemErrorText(EISDIR);
        return false;
    }
    if (exists && (attributes & kKeptAttributes)) SetFileAttributesW(temp.c_str(), attributes & kKeptAttributes);
    const bool done =
        (exists && ReplaceFileW(replaced.c_str(), temp.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) ||
        MoveFileExW(temp.c_str(), replaced.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!done) reason = WindowsErrorText(GetLastError());
    return done;
}

void Remove(const QString& path) { _wunlink(Wide(path).c_str()); }

// A library's own scratch files go to the user's temporary folder: one that is still open when a
// save is abandoned cannot be removed on Windows, and is left to the system there rather than in
// the user's folder.
QString ScratchFolder(const QString&) { return QDir::tempPath(); }

std::optional<Identity> IdentityOf(const QString& path)
{
    // No access asked for: the file's information only, whoever else has it open.
    const HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    if (!known) return std::nullopt;
    return Identity{info.dwVolumeSerialNumber,
                    (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                    info.nNumberOfLinks, onDisk && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)};
}

bool IsFolder(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

SecondName MakeSecondName(const QString& file, const QString& name)
{
    if (CreateHardLinkW(Wide(name).c_str(), Wide(file).c_str(), nullptr)) return SecondName::Made;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? SecondName::Taken : SecondName::Failed;
}

bool Rename(const QString& temp, const QString& replaced)
{
    return MoveFileExW(Wide(temp).c_str(), Wide(replaced).c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace atomicfile
