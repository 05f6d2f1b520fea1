#pragma once

#include "ChangedNumbers.h"
#include "WhileBusy.h"
#include "WorkbookFileKind.h"
#include "WorkbookModel.h"

#include <QString>
#include <memory>

// The one way into the workbook files: the reader is chosen by what the file holds, the writer
// by the file's name. Both raise SpreadsheetError with a text that names the path and the reason.

// Reads the workbook at `path`, whatever its name says, and, when `kind` is given, sets it to
// the kind of file the workbook was read from (never NotAWorkbook). The only place that
// names the file in a refusal: "Cannot open \"path\": " and the reader's reason.
std::unique_ptr<WorkbookModel> ReadWorkbook(const QString& path, WorkbookFileKind* kind = nullptr);

// What a save wrote: the kind of file (CompoundFile or ZipPackage), and the number cells that the
// file holds changed (an .xlsx writer that rounds to 16 significant digits; an Excel 97-2003
// workbook holds every number exactly).
struct SavedWorkbook {
    WorkbookFileKind kind;
    ChangedNumbers changedNumbers;
};

// Writes the workbook in the format its name asks for: an Excel 97-2003 workbook for ".xls" and
// ".xlr" (see IsLegacyWorkbookName), else an .xlsx workbook.
SavedWorkbook WriteWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy = {});

// The number cells that WriteWorkbook would give as changed, writing nothing.
ChangedNumbers ChangedNumbersOfWriting(const WorkbookModel& book, const QString& path);

// Whether WriteWorkbook writes the file as an Excel 97-2003 workbook: the name's extension is
// ".xls" or ".xlr" in any letter case.
bool IsLegacyWorkbookName(const QString& path);
