#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A file that cannot be saved, with the path and the system's reason: `Cannot save "<path>":
// <reason>.`
class FileSaveError : public Exception {
public:
    FileSaveError(const QString& path, const QString& reason);

    const QString& Path() const { return path_; }
    // As the system words it ("No such file or directory"), without a full stop.
    const QString& Reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

// A new file that replaces its target only when it is complete: it is written under a unique
// hidden name in the target's folder and renamed over the target by Commit. Until then the
// target is untouched; a file never committed is removed when this object goes. Its data is on
// the disk before the name points at it. A new file gets the permissions of any new file of the
// user's, a replaced one keeps those it had (on Windows its attributes and access rights).
// A target reached through symbolic links is the file the last link points at: that file is
// replaced, in its own folder, and the links stay. Every writer of the programs saves through
// it. Errors throw FileSaveError.
class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The path as given, for messages.
    const QString& Target() const { return target_; }
    // The folder of the file that is replaced, where the temporary file lies.
    QString Folder() const;
    // Where a library that writes the file may keep scratch files of its own meanwhile: on
    // Linux the folder above, on Windows the user's temporary folder.
    QString ScratchFolder() const;
    // The temporary file's name as the C libraries take it (LibraryFileName); the file exists
    // and is empty until written, here or by a library that writes to a name.
    const QByteArray& TempName() const { return tempName_; }

    // Writes `bytes` as the temporary file's whole content.
    void Write(QByteArrayView bytes);
    // Adds `bytes` at the end of what Append has written so far: a writer that streams its
    // content in pieces, so that the whole text is never in memory at once.
    void Append(QByteArrayView bytes);
    void Commit();
    // Leaves the temporary file where it lies, with what it holds, when this object goes: for a
    // caller whose Commit failed where that file is the one copy of its content. The file's
    // path in the system's own form, for the message that names it.
    QString KeepTemporaryFile();

private:
    [[noreturn]] void Fail(const QString& reason) const;
    void WriteAll(int fd, QByteArrayView bytes) const;  // closes fd on failure

    QString target_;
    QString replaced_;  // the target with its symbolic links followed
    QString temp_;
    QByteArray tempName_;  // temp_ as the C libraries take it
    int appendFd_ = -1;    // the C runtime's descriptor, open while Append streams
    bool committed_ = false;
};

// Makes `target` a second name of the file at `existing` (no byte is copied), replacing in one
// step whatever file stood at `target`; as with AtomicFile, a target reached through symbolic
// links is the file the last link points at. The two names then share the one file until one
// of them is given another (as AtomicFile's Commit does). Answers false, with nothing changed,
// where that would not stand for a copy or cannot be done: the file has other names already
// (a change written through one of them would reach the new name), it is not a regular file,
// `target` names it already, `target` lies on another file system, or the file system has no
// second names.
bool ReplaceWithSecondName(const QString& existing, const QString& target);

// True when both paths lead (through symbolic links) to one file: the same file, or two names of it.
bool AreOneFile(const QString& first, const QString& second);
