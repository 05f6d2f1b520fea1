#pragma once

#include "ReportedCells.h"
#include "TagList.h"

#include <QString>

struct DefaultParameterTable;
class KeptCells;

// Checks of the cells a new TAG file is about to hold, each walking the grid that the writers
// write: the tag names in row 1, the parameters from row 2, one column per tag from column B.

// For a comma-separated TAG file at path: raises EFCreateError naming the first cell, its tag
// and its parameter when a text holds a NUL character (the file could not be read back), and
// gives the cells whose text holds characters that Windows-1252 cannot hold, which the file
// carries as "?". kept as for WriteTagCsv.
ReportedCells CheckCsvCells(const QString& path, const TagList& tags, const DefaultParameterTable& table,
                            const KeptCells* kept);

// The kept cells that hold an error value: an .xlsx TAG file holds them as their text.
ReportedCells KeptErrorValues(const TagList& tags, const DefaultParameterTable& table, const KeptCells& kept);
