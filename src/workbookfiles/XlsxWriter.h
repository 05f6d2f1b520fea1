#pragma once

#include "ChangedNumbers.h"
#include "WhileBusy.h"
#include "WorkbookModel.h"

#include <QString>

// Writes an Office Open XML (.xlsx) workbook. Replaces an existing file only when the new one
// is complete and checked; a failure raises SpreadsheetError naming the path and the reason. A
// big workbook takes a while: whileBusy is called every few milliseconds meanwhile.
// Gives the number cells that the file holds changed, rounded to 16 significant digits: none
// where the library writes every number exactly (see LinkedXlsxNumberForm).
ChangedNumbers WriteXlsxWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy = {});

// The number cells that WriteXlsxWorkbook would give as changed, in the same order, writing
// nothing: none where the library writes every number exactly.
ChangedNumbers XlsxChangedNumbers(const WorkbookModel& book);

// How the library that the writer runs on writes numbers: exactly (the shortest text that reads
// back as the number), or as "%.16G" (see SixteenDigitNumbers.h).
enum class XlsxNumberForm { Exact, SixteenDigits };

// Found the first time it is asked, by writing a number that needs 17 significant digits into a
// workbook of the temporary folder and reading it back; then known for the life of the process.
// Where that workbook cannot be written or read, the answer is SixteenDigits (so that a changed
// number is named rather than passed over) and the next call tries again.
XlsxNumberForm LinkedXlsxNumberForm();

// For the tests of what is said where the library writes 16 significant digits (the library
// linked writes numbers exactly): while it lives, LinkedXlsxNumberForm answers `form`. The files
// are written as the library writes them.
class XlsxNumberFormStandIn {
public:
    explicit XlsxNumberFormStandIn(XlsxNumberForm form);
    ~XlsxNumberFormStandIn();
    XlsxNumberFormStandIn(const XlsxNumberFormStandIn&) = delete;
    XlsxNumberFormStandIn& operator=(const XlsxNumberFormStandIn&) = delete;
};
