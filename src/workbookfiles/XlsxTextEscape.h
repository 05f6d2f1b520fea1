#pragma once

#include <QString>
#include <QStringView>

// An .xlsx text reads "_xHHHH_" (an underscore, a small x, four hex digits, an underscore) as
// the character HHHH. A cell text that holds such a sequence as it stands would show as that
// character, so the underscore that starts it is written as "_x005F_" (the escaped underscore),
// as the spreadsheet programs do when they save: "T_x0041_" is written "T_x005F_x0041_". So is
// a sequence of fewer digits ("_x004_"), which some readers take for a character too.

// A NUL character is written "_x0000_", as Excel writes it, so that the text reads back whole:
// the library that writes the file takes NUL-terminated texts, and would cut the text there.
// (The library itself escapes the other control characters alike.)

// True when the text holds a sequence that a reader would take for an escaped character, or
// a NUL character.
bool HoldsXlsxEscape(QStringView text);

// The text as an .xlsx file holds it.
QString EscapeXlsxText(QStringView text);
