#pragma once

#include <QByteArray>
#include <QString>

// A file name as the C libraries that read and write our files take it (libgsf and GLib,
// libxlsxwriter): in the file system's encoding on Linux, in UTF-8 on Windows, where they turn
// it into the system's wide name, so that a name in any script passes.
QByteArray LibraryFileName(const QString& path);
QString FromLibraryFileName(const QByteArray& name);
