#pragma once

#include <QStringView>
#include <cstdio>

// Writes `text` to `stream` so that whoever reads it sees every character: on Linux in the
// local 8-bit encoding (UTF-8); on Windows to a console as the console's own wide characters,
// whatever its code page, and to a file or a pipe in UTF-8.
void WriteText(std::FILE* stream, QStringView text);

// Whether `stream` is an interactive terminal, where a progress bar may redraw its line with the
// terminal's escape sequences (a Windows console is asked to take them).
bool IsTerminal(std::FILE* stream);
