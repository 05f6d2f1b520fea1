#pragma once

#include <QString>

// What stands at a path, symbolic links followed.
enum class FileKind { Nothing, Regular, Folder, Pipe, Device, Socket, Other };

// Asked without opening the path, since opening a pipe or a device may already block. On
// Windows a device or a pipe is known by its name: a reserved device name in any folder and with
// any extension ("NUL", "COM1", "con.txt"), or a path under "\\.\" ("\\.\pipe\name").
FileKind KindOfFile(const QString& path);
