#pragma once

#include "ExistingTagFile.h"
#include "ReportedCells.h"
#include "TagList.h"

#include <QString>
#include <QStringList>
#include <vector>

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

// A cell of a workbook TAG file: its worksheet (from 1, in tab order: the TAG sheet first) and
// its place.
struct WorkbookCell {
    int sheet;
    GridCell cell;
};

// The cells of a new workbook TAG file that the spreadsheet named by place, counting `count` in
// all (it may name fewer): in the TAG sheet a tag's value by its tag and parameter ("C3 (T1,
// PARAM2)"), a tag name as "B1 (tag name)", a parameter name as "A3 (parameter name)"; in the
// worksheets after it, whose names otherSheets gives in tab order, by sheet and cell
// ("Notes!B3").
ReportedCells NamedWorkbookCells(const std::vector<WorkbookCell>& cells, int count, const TagList& tags,
                                 const DefaultParameterTable& table, const QStringList& otherSheets);
