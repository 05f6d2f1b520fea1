#pragma once

#include <QString>

// The separator's upper case, the same for the window's field and the batch tool: every
// character becomes its upper-case letter only where that is one character of Windows-1252
// (à becomes À, ÿ becomes Ÿ, š becomes Š); a character without such a letter stays as it is
// (ß, µ and ƒ, whose upper case is two letters or lies outside the code page). The text keeps
// its length, so a cursor in it keeps its place.
QString AnsiUpperCase(const QString& text);
