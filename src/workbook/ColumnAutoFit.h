#pragma once

#include "CellAddress.h"
#include "Worksheet.h"

// The width of a column with nothing set: 8.43 characters of '0'.
constexpr double kDefaultColumnWidth = 8.43;
// The widest column a sheet may have.
constexpr double kMaxColumnWidth = 255;

// The width that fits a displayed text of the given length, in characters of '0' with the
// cell's padding, at most kMaxColumnWidth.
double FittedWidth(qsizetype characters);

// Sets the width of each column of the rectangle from the longest text that its cells in the
// rectangle's rows show (numbers in the general form). A column without a filled cell there
// keeps its width.
void AutoFitColumns(Worksheet& sheet, const CellRect& rect);
