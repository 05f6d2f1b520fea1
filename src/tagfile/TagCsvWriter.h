#pragma once

#include "ReportedCells.h"
#include "TagList.h"
#include "platform/AnsiString.h"

#include <QString>
#include <functional>
#include <string_view>

struct DefaultParameterTable;
class KeptCells;
class UserInterface;

// Writes the TAG grid in its text form as comma-separated text: the heading line "TAG" and
// the tag names, then one line per parameter with its name and, once per tag, its default
// text unchanged. 105 lines, each ending in CR LF, the ANSI bytes unconverted, no byte order
// mark. The text is streamed in pieces to a temporary name in the target folder, which is
// renamed over the target once complete, so a failure leaves an earlier file as it was and
// nothing else behind, and the text is never whole in memory. Sets the status text first; a
// file that cannot be created or written raises EFCreateError naming the path and the system's
// reason. kept, when given, holds cells of an existing TAG file that take the place of the
// default texts. A text holding a NUL character is refused before anything is written
// (CheckCsvCells); the cells written with "?" for characters that Windows-1252 cannot hold are
// returned.
ReportedCells WriteTagCsv(const QString& path, const TagList& tags, const DefaultParameterTable& table,
                          UserInterface& ui, const KeptCells* kept = nullptr);

// The whole content of the CSV TAG file.
AnsiString TagCsvText(const TagList& tags, const DefaultParameterTable& table, const KeptCells* kept = nullptr);
// The same content, handed to `write` in pieces in file order.
void WriteTagCsvText(const TagList& tags, const DefaultParameterTable& table, const KeptCells* kept,
                     const std::function<void(std::string_view)>& write);

// A field as it stands in the file: byte for byte, unless it holds a comma, a double quote,
// CR or LF; then it is enclosed in double quotes with every inner double quote doubled.
AnsiString CsvField(std::string_view text);
