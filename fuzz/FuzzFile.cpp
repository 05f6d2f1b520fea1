/*
 * Rewrites one scratch file per process, aborting on failure so that no input is judged on stale
 * bytes.
 */
#include "FuzzFile.h"

#include <unistd.h>
#include <QDir>
#include <cstdio>
#include <cstdlib>

FuzzFile::FuzzFile(const QString& suffix)
    : path_(QDir::tempPath() + QStringLiteral("/tfg-fuzz-%1%2").arg(getpid()).arg(suffix))
{}

void FuzzFile::Write(const uint8_t* data, size_t size) const
{
    FILE* file = std::fopen(path_.toLocal8Bit().constData(), "wb");
    if (!file) std::abort();
    // Empty input skips the write and leaves an empty file.
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    if (std::fclose(file) != 0) std::abort();
}
