#include "AtomicFile.h"

#include "LibraryFileName.h"
#include "SystemError.h"
#include "WindowsError.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

namespace {
// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinks = 40;

std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

// The file a write through `path` lands in: through a chain of symbolic links, the file the last
// one names (which need not exist yet). Shortcuts (.lnk) are files of their own, not links.
// Raises nothing: a chain that does not end sets `loop`.
QString FollowLinks(const QString& path, bool& loop)
{
    QString file = QFileInfo(path).absoluteFilePath();
    for (int links = 0; links <= kMaxLinks; ++links) {
        const QFileInfo info(file);
        if (!info.isSymbolicLink()) return file;
        file = info.symLinkTarget();
    }
    loop = true;
    return file;
}

const QString kLinkLoop = QStringLiteral("Too many levels of symbolic links");

// What a replaced file's attributes say that its new content keeps (read-only aside, which would
// refuse the replacement itself).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A name for a new file beside `replaced` that no other file is likely to take: it starts with
// a full stop and ends in a random number.
QString TempNameBeside(const QString& replaced)
{
    const qsizetype slash = replaced.lastIndexOf(QLatin1Char('/'));
    return replaced.left(slash + 1) + QLatin1Char('.') + replaced.mid(slash + 1) + QStringLiteral(".tmp-") +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

// What tells one file from another: its volume and its index there, and how many names it has.
struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    DWORD links;
    bool regular;
    bool SameFile(const FileIdentity& other) const
    {
        return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
    }
};

std::optional<FileIdentity> IdentityOf(const QString& path)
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
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.nNumberOfLinks,
                        onDisk && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)};
}
}  // namespace

AtomicFile::AtomicFile(const QString& target) : target_(target)
{
    bool loop = false;
    replaced_ = FollowLinks(target, loop);
    if (loop) Fail(kLinkLoop);
    for (int attempt = 0;; ++attempt) {
        temp_ = TempNameBeside(replaced_);
        // The access rights of any new file in the folder; a replaced file's own are kept by
        // Commit.
        const int fd = _wopen(Wide(temp_).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                              _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            _close(fd);
            tempName_ = LibraryFileName(temp_);
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            temp_.clear();
            Fail(SystemErrorText(error));
        }
    }
}

AtomicFile::~AtomicFile()
{
    if (appendFd_ >= 0) _close(appendFd_);
    if (!committed_ && !temp_.isEmpty()) _wunlink(Wide(temp_).c_str());
}

void AtomicFile::Write(QByteArrayView bytes)
{
    const int fd = _wopen(Wide(temp_).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) Fail(SystemErrorText(errno));
    WriteAll(fd, bytes);
    if (_close(fd) != 0) Fail(SystemErrorText(errno));
}

void AtomicFile::Append(QByteArrayView bytes)
{
    if (appendFd_ < 0) {
        appendFd_ = _wopen(Wide(temp_).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
        if (appendFd_ < 0) Fail(SystemErrorText(errno));
    }
    const int fd = appendFd_;
    try {
        WriteAll(fd, bytes);
    } catch (...) {
        appendFd_ = -1;  // WriteAll closed it
        throw;
    }
}

void AtomicFile::WriteAll(int fd, QByteArrayView bytes) const
{
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // The runtime writes at most an int's worth at a time.
        const unsigned piece = static_cast<unsigned>(std::min<qsizetype>(left, qsizetype{1} << 30));
        const int written = _write(fd, next, piece);
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            _close(fd);
            Fail(SystemErrorText(error));
        }
        next += written;
        left -= written;
    }
}

void AtomicFile::Commit()
{
    if (appendFd_ >= 0) {
        const int fd = std::exchange(appendFd_, -1);
        if (_close(fd) != 0) Fail(SystemErrorText(errno));
    }
    const std::wstring temp = Wide(temp_);
    const std::wstring replaced = Wide(replaced_);
    // The data must be on the disk before the name points at it.
    const int fd = _wopen(temp.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0 || _commit(fd) != 0) {
        const int error = errno;
        if (fd >= 0) _close(fd);
        Fail(SystemErrorText(error));
    }
    _close(fd);
    // An existing file is replaced keeping its attributes and access rights; where that cannot
    // be done (a file system without them), or nothing stands there yet, the new file is moved
    // over the name.
    const DWORD attributes = GetFileAttributesW(replaced.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A folder at the name stays, with all it holds (as rename refuses it on Linux).
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) Fail(SystemErrorText(EISDIR));
    if (exists && (attributes & kKeptAttributes)) SetFileAttributesW(temp.c_str(), attributes & kKeptAttributes);
    const bool done =
        (exists && ReplaceFileW(replaced.c_str(), temp.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) ||
        MoveFileExW(temp.c_str(), replaced.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!done) Fail(WindowsErrorText(GetLastError()));
    committed_ = true;
}

// A library's own scratch files go to the user's temporary folder: one that is still open when a
// save is abandoned cannot be removed on Windows, and is left to the system there rather than in
// the user's folder.
QString AtomicFile::ScratchFolder() const { return QDir::tempPath(); }

bool ReplaceWithSecondName(const QString& existing, const QString& target)
{
    bool loop = false;
    const QString file = FollowLinks(existing, loop);
    const QString replaced = FollowLinks(target, loop);
    if (loop) return false;
    const std::optional<FileIdentity> identity = IdentityOf(file);
    if (!identity || !identity->regular || identity->links != 1) return false;
    // Nor over a folder, which stays with all it holds.
    const DWORD replacedAttributes = GetFileAttributesW(Wide(replaced).c_str());
    if (replacedAttributes != INVALID_FILE_ATTRIBUTES && (replacedAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // A target that is the file already (through a link) is left to the caller.
    if (const auto replacedIdentity = IdentityOf(replaced); replacedIdentity && replacedIdentity->SameFile(*identity))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temp = Wide(TempNameBeside(replaced));
        if (!CreateHardLinkW(temp.c_str(), Wide(file).c_str(), nullptr)) {
            if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;  // another volume, or a file system without second names
        }
        if (MoveFileExW(temp.c_str(), Wide(replaced).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
        DeleteFileW(temp.c_str());
        return false;
    }
    return false;
}

bool AreOneFile(const QString& first, const QString& second)
{
    const std::optional<FileIdentity> a = IdentityOf(first);
    const std::optional<FileIdentity> b = IdentityOf(second);
    return a && b && a->SameFile(*b);
}
