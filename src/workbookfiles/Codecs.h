#pragma once

#include "WhileBusy.h"
#include "WorkbookModel.h"

#include <QString>
#include <memory>

// The workbook files, one function per format and direction. Each raises SpreadsheetError
// with a text that names the path and the reason.

// Reads an Excel 97-2003 (BIFF8) workbook: its worksheets (not chart or macro sheets) with
// their values; formula cells give their cached result. Encrypted files and anything that is
// not a readable BIFF8 workbook are refused.
std::unique_ptr<WorkbookModel> ReadXlsWorkbook(const QString& path);

// Writes an Excel 97-2003 (BIFF8) workbook. Refuses, writing nothing, a sheet that holds a
// cell beyond 256 columns or 65,536 rows. Replaces an existing file only when the new one is
// complete. whileBusy is called every few thousand cells.
void WriteXlsWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy = {});

// Writes an Office Open XML (.xlsx) workbook. Replaces an existing file only when the new one
// is complete and checked. A big workbook takes a while: whileBusy is called every few
// milliseconds meanwhile.
void WriteXlsxWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy = {});
