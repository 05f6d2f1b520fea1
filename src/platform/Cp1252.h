#pragma once

#include "AnsiString.h"

#include <QString>
#include <string_view>

// Windows-1252 is the "ANSI" code page on every platform we run on.

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number, as Windows does.
QString FromAnsi(std::string_view text);

// A character with no code in Windows-1252 becomes "?"; a surrogate pair counts as one character.
AnsiString ToAnsi(const QString& text);

// True when Windows-1252 has a code for the character.
bool HasAnsiCode(QChar c);

// True when ToAnsi keeps every character of the text: none becomes "?" that was not one.
bool AnsiHoldsAll(QStringView text);
