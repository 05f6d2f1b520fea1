/*
 * Reserves an empty file beside the target at construction, lets the caller fill it through its
 * name, then syncs and renames it in Commit, turning errno into the message at each failure.
 */
#include "AtomicFile.h"

#include "WorkbookWriteChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'); }

}  // namespace

AtomicFile::AtomicFile(const QString& target) : target_(target)
{
    const QFileInfo info(target);
    const QByteArray base = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName());
    for (int attempt = 0;; ++attempt) {
        tempName_ = base + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        // 0666 less the umask: the file gets the permissions of any new file the user makes.
        const int fd = ::open(tempName_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        // O_EXCL fails with EEXIST when the name is taken; only then is another random name tried,
        // up to 101 in all.
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            tempName_.clear();
            ThrowCannotSave(target_, SystemReason(error));
        }
    }
}

AtomicFile::~AtomicFile()
{
    if (!committed_ && !tempName_.isEmpty()) ::unlink(tempName_.constData());
}

QString AtomicFile::Folder() const { return QFileInfo(target_).absolutePath(); }

void AtomicFile::Commit()
{
    // The data must be on the disk before the name points at it.
    const int fd = ::open(tempName_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ThrowCannotSave(target_, SystemReason(error));
    }
    ::close(fd);
    // Sharing the target's folder keeps both names on one file system, which rename requires; if
    // it fails, committed_ stays false and the destructor removes the temporary file.
    if (::rename(tempName_.constData(), QFile::encodeName(target_).constData()) != 0)
        ThrowCannotSave(target_, SystemReason(errno));
    committed_ = true;
}
