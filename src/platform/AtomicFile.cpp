#include "AtomicFile.h"

#include "AtomicFileCalls.h"
#include "LibraryFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <utility>

namespace {
// How many names in a row may be taken by other files before the folder is given up on.
constexpr int kNameAttempts = 100;

// A name for a new file beside `replaced` that no other file is likely to take: hidden (it
// starts with a full stop), and ending in a random number.
QString TempNameBeside(const QString& replaced)
{
    const qsizetype slash = replaced.lastIndexOf(QLatin1Char('/'));
    return replaced.left(slash + 1) + QLatin1Char('.') + replaced.mid(slash + 1) + QStringLiteral(".tmp-") +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

std::optional<QString> FollowLinks(const QString& path, QString& reason)
{
    return atomicfile::FollowLinks(QFileInfo(path).absoluteFilePath(), reason);
}
}  // namespace

FileSaveError::FileSaveError(const QString& path, const QString& reason)
    : Exception(QStringLiteral("Cannot save \"%1\": %2.").arg(path, reason)), path_(path), reason_(reason)
{}

AtomicFile::AtomicFile(const QString& target) : target_(target)
{
    QString reason;
    const std::optional<QString> replaced = FollowLinks(target, reason);
    if (!replaced) Fail(reason);
    replaced_ = *replaced;
    for (int attempt = 0;; ++attempt) {
        const QString temp = TempNameBeside(replaced_);
        const atomicfile::Creation creation = atomicfile::CreateNew(temp, replaced_, reason);
        if (creation == atomicfile::Creation::Created) {
            temp_ = temp;
            tempName_ = LibraryFileName(temp_);
            return;
        }
        if (creation == atomicfile::Creation::Failed || attempt == kNameAttempts) Fail(reason);
    }
}

AtomicFile::~AtomicFile()
{
    QString ignored;
    if (appendFd_ >= 0) atomicfile::Close(appendFd_, ignored);
    if (!committed_ && !temp_.isEmpty()) atomicfile::Remove(temp_);
}

QString AtomicFile::Folder() const { return QFileInfo(replaced_).absolutePath(); }

QString AtomicFile::ScratchFolder() const { return atomicfile::ScratchFolder(Folder()); }

void AtomicFile::Write(QByteArrayView bytes)
{
    QString reason;
    const int fd = atomicfile::OpenEmptied(temp_, reason);
    if (fd < 0) Fail(reason);
    WriteAll(fd, bytes);
    if (!atomicfile::Close(fd, reason)) Fail(reason);
}

void AtomicFile::Append(QByteArrayView bytes)
{
    if (appendFd_ < 0) {
        QString reason;
        appendFd_ = atomicfile::OpenEmptied(temp_, reason);
        if (appendFd_ < 0) Fail(reason);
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
        QString reason;
        const qsizetype written = atomicfile::WriteSome(fd, next, left, reason);
        if (written <= 0) {
            QString ignored;
            atomicfile::Close(fd, ignored);
            Fail(reason);
        }
        next += written;
        left -= written;
    }
}

void AtomicFile::Commit()
{
    QString reason;
    if (appendFd_ >= 0) {
        const int fd = std::exchange(appendFd_, -1);
        if (!atomicfile::Close(fd, reason)) Fail(reason);
    }
    // The data must be on the disk before the name points at it.
    if (!atomicfile::Flush(temp_, reason) || !atomicfile::PutInPlace(temp_, replaced_, reason)) Fail(reason);
    committed_ = true;
}

QString AtomicFile::KeepTemporaryFile()
{
    const QString kept = std::exchange(temp_, QString());
    return QDir::toNativeSeparators(kept);
}

void AtomicFile::Fail(const QString& reason) const { throw FileSaveError(target_, reason); }

bool ReplaceWithSecondName(const QString& existing, const QString& target)
{
    QString reason;
    const std::optional<QString> file = FollowLinks(existing, reason);
    const std::optional<QString> replaced = FollowLinks(target, reason);
    if (!file || !replaced) return false;
    const std::optional<atomicfile::Identity> identity = atomicfile::IdentityOf(*file);
    if (!identity || !identity->regular || identity->names != 1) return false;
    // Nor over a folder, which stays with all it holds.
    if (atomicfile::IsFolder(*replaced)) return false;
    // A target that is the file already (through a link) is left to the caller.
    if (const auto replacedIdentity = atomicfile::IdentityOf(*replaced);
        replacedIdentity && replacedIdentity->SameFile(*identity))
        return false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString temp = TempNameBeside(*replaced);
        switch (atomicfile::MakeSecondName(*file, temp)) {
        case atomicfile::SecondName::Taken: continue;
        case atomicfile::SecondName::Failed: return false;  // another file system, or one without second names
        case atomicfile::SecondName::Made: break;
        }
        if (atomicfile::Rename(temp, *replaced)) return true;
        atomicfile::Remove(temp);
        return false;
    }
    return false;
}

bool AreOneFile(const QString& first, const QString& second)
{
    const std::optional<atomicfile::Identity> a = atomicfile::IdentityOf(first);
    const std::optional<atomicfile::Identity> b = atomicfile::IdentityOf(second);
    return a && b && a->SameFile(*b);
}
