#pragma once

#include <QString>
#include <cstdio>
#include <optional>

// A line typed on the terminal without echo, after `prompt` is written to `err`, the line end
// left out (a newline then goes to `err` in place of the one not echoed); nothing, and no
// prompt, when standard input is not a terminal (a file, a pipe), where no one types.
std::optional<QString> ReadHiddenLine(const QString& prompt, std::FILE* err);
