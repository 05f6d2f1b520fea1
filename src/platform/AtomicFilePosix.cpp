#include "AtomicFile.h"

#include "SystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

namespace {
// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinks = 40;

// The file a write through `path` lands in, in the file system's encoding: through a chain of
// symbolic links, the file the last one names (which need not exist yet). Raises nothing: a
// chain that does not end is reported as ELOOP through `error`.
QByteArray FollowLinks(const QString& path, int& error)
{
    QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int links = 0; links <= kMaxLinks; ++links) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(file.constData(), target, sizeof target);
        if (size < 0) return file;  // not a link (or nothing there): the file itself
        QByteArray next(target, size);
        if (!next.startsWith('/')) next.prepend(file.left(file.lastIndexOf('/') + 1));
        file = next;
    }
    error = ELOOP;
    return file;
}

// A name for a new file beside `replaced` that no other file is likely to take: hidden, and
// ending in a random number.
QByteArray TempNameBeside(const QByteArray& replaced)
{
    const qsizetype slash = replaced.lastIndexOf('/');
    return replaced.left(slash + 1) + '.' + replaced.mid(slash + 1) + ".tmp-" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}
}  // namespace

AtomicFile::AtomicFile(const QString& target) : target_(target)
{
    int linkError = 0;
    const QByteArray replaced = FollowLinks(target, linkError);
    if (linkError) Fail(SystemErrorText(linkError));
    replaced_ = QFile::decodeName(replaced);
    for (int attempt = 0;; ++attempt) {
        tempName_ = TempNameBeside(replaced);
        temp_ = QFile::decodeName(tempName_);
        // 0666 less the umask: the file gets the permissions of any new file the user makes.
        const int fd = ::open(tempName_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat existing {};
            if (::stat(replaced.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
                (void)::fchmod(fd, existing.st_mode & 07777);
            ::close(fd);
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            tempName_.clear();
            Fail(SystemErrorText(error));
        }
    }
}

AtomicFile::~AtomicFile()
{
    if (appendFd_ >= 0) ::close(appendFd_);
    if (!committed_ && !tempName_.isEmpty()) ::unlink(tempName_.constData());
}

void AtomicFile::Write(QByteArrayView bytes)
{
    const int fd = ::open(tempName_.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) Fail(SystemErrorText(errno));
    WriteAll(fd, bytes);
    if (::close(fd) != 0) Fail(SystemErrorText(errno));
}

void AtomicFile::Append(QByteArrayView bytes)
{
    if (appendFd_ < 0) {
        appendFd_ = ::open(tempName_.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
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
        // A short write is followed by one that fails with the system's reason.
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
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
        if (::close(fd) != 0) Fail(SystemErrorText(errno));
    }
    // The data must be on the disk before the name points at it.
    const int fd = ::open(tempName_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        Fail(SystemErrorText(error));
    }
    ::close(fd);
    if (::rename(tempName_.constData(), QFile::encodeName(replaced_).constData()) != 0) Fail(SystemErrorText(errno));
    committed_ = true;
}

// Beside the target: the system's temporary folder may be a small memory file system.
QString AtomicFile::ScratchFolder() const { return Folder(); }

bool ReplaceWithSecondName(const QString& existing, const QString& target)
{
    int linkError = 0;
    const QByteArray file = FollowLinks(existing, linkError);
    const QByteArray replaced = FollowLinks(target, linkError);
    if (linkError) return false;
    struct stat info {};
    if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
    // A target that is the file already (through a link) is left to the caller.
    struct stat replacedInfo {};
    if (::stat(replaced.constData(), &replacedInfo) == 0 && replacedInfo.st_dev == info.st_dev &&
        replacedInfo.st_ino == info.st_ino)
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = TempNameBeside(replaced);
        if (::link(file.constData(), temp.constData()) != 0) {
            if (errno == EEXIST) continue;
            return false;  // another file system, or one without second names
        }
        if (::rename(temp.constData(), replaced.constData()) == 0) return true;
        ::unlink(temp.constData());
        return false;
    }
    return false;
}

bool AreOneFile(const QString& first, const QString& second)
{
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
