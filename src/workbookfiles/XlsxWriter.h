#pragma once

#include "WhileBusy.h"
#include "WorkbookModel.h"

#include <QString>

// Writes an Office Open XML (.xlsx) workbook. Replaces an existing file only when the new one
// is complete and checked; a failure raises SpreadsheetError naming the path and the reason. A
// big workbook takes a while: whileBusy is called every few milliseconds meanwhile.
void WriteXlsxWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy = {});
