#pragma once

#include "WhileBusy.h"
#include "WorkbookModel.h"

#include <QString>

// Writes an Excel 97-2003 (BIFF8) workbook. Refuses with SpreadsheetError, writing nothing, a
// sheet that holds a cell beyond 256 columns or 65,536 rows. Replaces an existing file only when
// the new one is complete. whileBusy is called every few thousand cells.
void WriteXlsWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy = {});
