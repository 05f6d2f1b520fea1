#pragma once

#include "CellAddress.h"
#include "Worksheet.h"

// The current region around a cell: starting from the cell itself, the rectangle grows by a
// row or a column whenever a filled cell touches it from outside, diagonally included, until
// it is bounded by empty rows and columns (or the sheet's edges). An empty cell with no
// filled neighbour is its own region. The cell lies inside the sheet.
CellRect CurrentRegion(const Worksheet& sheet, uint32_t row, uint32_t column);
