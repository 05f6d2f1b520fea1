/*
 * Resolves paths with Qt's functions, which give forward slashes, and converts the separators
 * last, so the results carry native ones.
 */
#include "ShownPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ShownPath(const QString& path) { return QDir::toNativeSeparators(path); }

QString AbsoluteShownPath(const QString& path) { return ShownPath(QFileInfo(path).absoluteFilePath()); }

QString ProgramFolderShownPath()
{
    return ShownPath(QDir(QCoreApplication::applicationDirPath()).absolutePath()) + QDir::separator();
}
