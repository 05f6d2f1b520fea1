#include "AtomicFileCalls.h"

#include "SystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <climits>

namespace atomicfile {
namespace {
// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinks = 40;

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The failure of the call just made, with errno's reason.
bool Failed(QString& reason)
{
    reason = SystemErrorText(errno);
    return false;
}
}  // namespace

std::optional<QString> FollowLinks(const QString& path, QString& reason)
{
    QByteArray file = Encoded(path);
    for (int links = 0; links <= kMaxLinks; ++links) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(file.constData(), target, sizeof target);
        if (size < 0) return QFile::decodeName(file);  // not a link (or nothing there): the file itself
        QByteArray next(target, size);
        if (!next.startsWith('/')) next.prepend(file.left(file.lastIndexOf('/') + 1));
        file = next;
    }
    reason = SystemErrorText(ELOOP);
    return std::nullopt;
}

Creation CreateNew(const QString& temp, const QString& replaced, QString& reason)
{
    // 0666 less the umask: the file gets the permissions of any new file the user makes.
    const int fd = ::open(Encoded(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const Creation creation = errno == EEXIST ? Creation::Taken : Creation::Failed;
        Failed(reason);
        return creation;
    }
    struct stat existing {};
    if (::stat(Encoded(replaced).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        (void)::fchmod(fd, existing.st_mode & 07777);
    ::close(fd);
    return Creation::Created;
}

int OpenEmptied(const QString& temp, QString& reason)
{
    const int fd = ::open(Encoded(temp).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) Failed(reason);
    return fd;
}

qsizetype WriteSome(int fd, const char* data, qsizetype size, QString& reason)
{
    for (;;) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written > 0) return written;
        if (written < 0 && errno == EINTR) continue;
        reason = SystemErrorText(written < 0 ? errno : EIO);
        return 0;
    }
}

bool Close(int fd, QString& reason) { return ::close(fd) == 0 || Failed(reason); }

bool Flush(const QString& temp, QString& reason)
{
    const int fd = ::open(Encoded(temp).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failed(reason);
    if (::fsync(fd) != 0) {
        Failed(reason);
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool Rename(const QString& temp, const QString& replaced)
{
    return ::rename(Encoded(temp).constData(), Encoded(replaced).constData()) == 0;
}

// The permissions were given when the file was made.
bool PutInPlace(const QString& temp, const QString& replaced, QString& reason)
{
    return Rename(temp, replaced) || Failed(reason);
}

void Remove(const QString& path) { ::unlink(Encoded(path).constData()); }

// Beside the target: the system's temporary folder may be a small memory file system.
QString ScratchFolder(const QString& folder) { return folder; }

std::optional<Identity> IdentityOf(const QString& path)
{
    struct stat info {};
    if (::stat(Encoded(path).constData(), &info) != 0) return std::nullopt;
    return Identity{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                    static_cast<unsigned long long>(info.st_nlink), S_ISREG(info.st_mode)};
}

bool IsFolder(const QString& path)
{
    struct stat info {};
    return ::stat(Encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

SecondName MakeSecondName(const QString& file, const QString& name)
{
    if (::link(Encoded(file).constData(), Encoded(name).constData()) == 0) return SecondName::Made;
    return errno == EEXIST ? SecondName::Taken : SecondName::Failed;
}

}  // namespace atomicfile
