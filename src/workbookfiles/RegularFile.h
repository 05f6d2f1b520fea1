#pragma once

#include <QString>
#include <optional>

// Why the path cannot be read as a workbook file although something stands there: a folder,
// or a named pipe, a device or a socket, which would block a reader or never end. Nothing
// when it is a regular file (or a link to one) or when nothing is there: opening then says
// what is wrong. Asked before a file is opened, as opening a pipe already blocks.
std::optional<QString> NotARegularFile(const QString& path);
