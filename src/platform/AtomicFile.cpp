/*
 * Holds the parts of AtomicFile that are the same on each system; errors name the path as given,
 * not the file its links lead to.
 */
#include "AtomicFile.h"

#include <QFileInfo>

FileSaveError::FileSaveError(const QString& path, const QString& reason)
    : Exception(QStringLiteral("Cannot save \"%1\": %2.").arg(path, reason)), path_(path), reason_(reason)
{}

QString AtomicFile::Folder() const { return QFileInfo(replaced_).absolutePath(); }

void AtomicFile::Fail(const QString& reason) const { throw FileSaveError(target_, reason); }
