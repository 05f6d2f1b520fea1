#pragma once

#include "Cell.h"
#include "Worksheet.h"

#include <QString>

// The text a cell shows, as the workbook writers and column fitting see it.

// "#N/A", "#DIV/0!", ...
QString ErrorText(CellError error);

// The text the cell shows under the general format: numbers in the general form, truth
// values "TRUE" and "FALSE", errors their name.
QString DisplayText(const Worksheet& sheet, Cell cell);
