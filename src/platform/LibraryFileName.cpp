/*
 * Converts file names between Qt strings and the bytes C libraries take; both functions of a
 * branch must use the same encoding.
 */
#include "LibraryFileName.h"

#include <QFile>

#ifdef _WIN32
QByteArray LibraryFileName(const QString& path) { return path.toUtf8(); }
QString FromLibraryFileName(const QByteArray& name) { return QString::fromUtf8(name); }
#else
QByteArray LibraryFileName(const QString& path) { return QFile::encodeName(path); }
QString FromLibraryFileName(const QByteArray& name) { return QFile::decodeName(name); }
#endif
