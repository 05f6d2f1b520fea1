#pragma once

#include "WorkbookModel.h"
#include "Worksheet.h"

#include <QString>
#include <cstdint>

// What both workbook writers check before they create anything, so that a workbook that
// the format cannot hold is refused with a clear text and no file is touched.

// The text of every failed save: `Cannot save "<path>": <reason>`.
QString CannotSaveMessage(const QString& path, const QString& reason);
[[noreturn]] void ThrowCannotSave(const QString& path, const QString& reason);

// A cell as the user names it: column letters and row number, both from 0 here ("B3" for 2, 1).
QString CellReference(uint32_t row, uint32_t column);

// A name a workbook's sheet may have: 1 to 31 characters, none of them []:*?/\, not beginning
// or ending with an apostrophe.
bool IsValidSheetName(const QString& name);

// The most characters (UTF-16 units, as Excel counts them) that one cell's text may hold.
constexpr int kMaxCellTextLength = 32767;

struct WorkbookFormat {
    SheetLimits limits;
    const char* kind;    // "an Excel 97-2003 workbook"
    const char* advice;  // appended to the message of a sheet beyond the limits; may be empty
};
extern const WorkbookFormat kBiff8Format;
extern const WorkbookFormat kXlsxFormat;

// Throws SpreadsheetError, naming the path, when the workbook has no sheet, a sheet name
// that a workbook cannot hold (or two alike), a stored cell beyond the format's rows or
// columns, a text longer than kMaxCellTextLength or a number that is not finite.
void CheckWorkbookCanBeSaved(const WorkbookModel& book, const QString& path, const WorkbookFormat& format);
