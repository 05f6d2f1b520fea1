#pragma once

#include "support/CellDump.h"
#include "workbook/Cell.h"
#include "workbook/WorkbookModel.h"
#include "workbook/Worksheet.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// What the readers' tests compare: a cell shown as readable text, so that a failure shows what
// was read ("number 42", "text \"abc\"", "TRUE", "error #N/A", "empty").
namespace read_test_support {

// "B13" -> row 12, column 1.
std::pair<uint32_t, uint32_t> Address(const QString& address);

// The cell at the address, shown (CellDump.h).
QString Show(const Worksheet& sheet, const QString& address);

struct ExpectedCell {
    QString address;
    QString shown;
};
void ExpectCells(const Worksheet& sheet, const std::vector<ExpectedCell>& cells);

QStringList SheetNames(const WorkbookModel& book);

// The message of the SpreadsheetError (the path and the reason, from ReadWorkbook) or the
// WorkbookFileRefusal (the reason alone, from a reader) that action raises, or "(no error)".
QString Message(const std::function<void()>& action);

}  // namespace read_test_support
