#pragma once

#include "TagGridDocument.h"

#include <QString>
#include <optional>

// Where "Go to cell" leads in a TAG file's grid: a cell's reference ("C14", letter case aside),
// a tag and a parameter ("FIC101 / PV Item" or "FIC101, PV Item": the tag as row 1 names it and
// the parameter as column A does, letter case counting as everywhere, blanks at either end
// aside), or a tag alone (its first parameter's cell). Nothing when the text names no cell of
// the grid beyond row 1 and column A.
std::optional<GridCell> CellToGoTo(const TagGridDocument& document, const QString& text);
