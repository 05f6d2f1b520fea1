/*
 * Follows symbolic links, so a link whose target is gone does not count.
 */
#include "ExistingFile.h"

#include <QFileInfo>

bool IsExistingFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}
