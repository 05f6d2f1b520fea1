#pragma once

#include <QByteArray>
#include <QString>

// A new file that replaces its target only when it is complete: it is written under a unique
// hidden name in the target's folder and renamed over the target by Commit. Until then the
// target is untouched; a file never committed is removed when this object goes.
// Errors throw SpreadsheetError with `Cannot save "<target>": <the system's reason>`.
class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const QString& Target() const { return target_; }
    QString Folder() const;
    // The temporary file's name in the file system's encoding; the file exists and is empty.
    const QByteArray& TempName() const { return tempName_; }

    void Commit();

private:
    QString target_;
    QByteArray tempName_;
    bool committed_ = false;
};
