#pragma once

#include "WorkbookModel.h"

#include <QString>
#include <memory>

// Reads an Office Open XML workbook (.xlsx, .xlsm): its worksheets in tab order (chart sheets
// are left out) with their values. Formula cells give their cached result (none: a cell of the
// kind FormulaWithoutResult); dates stay the serial numbers they are stored as. Raises
// WorkbookFileRefusal with the reason (ReadWorkbook, the entry, names the file): a package
// without a workbook part, damaged XML, a document type declaration (never expanded), a cell
// beyond the sheet's limits, a shared string that is not in the table, a relationship that
// points outside the package, a part that would inflate beyond XlsxPackage's bounds.
//
// `reading` says how worksheets are read: Quick takes their plain rows and cells through a
// scanner of their own; General reads everything with the general XML reader. Both give the
// same workbook, or the same refusal.
// `counts`, when given, learns how the worksheets were read (the benchmark shows it).
enum class XlsxSheetReading { Quick, General };
struct XlsxSheetCounts {
    int worksheets = 0;
    int leftToGeneralReader = 0;  // by the quick scanner, which did not know their form
};
std::unique_ptr<WorkbookModel> ReadXlsxWorkbook(const QString& path, XlsxSheetReading reading = XlsxSheetReading::Quick,
                                                XlsxSheetCounts* counts = nullptr);
