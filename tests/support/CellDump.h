#pragma once

#include "workbook/Cell.h"
#include "workbook/WorkbookModel.h"
#include "workbook/Worksheet.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The cells of a sheet as the readers' and writers' tests and the fuzz targets compare them:
// every cell exactly, as a record (ReadCell, the form the independent readers give too) and as
// readable text ("number 42", "text \"abc\"", "TRUE", "error #N/A"), so that a failure shows
// what was read. No test framework here: the fuzz targets link it.
namespace read_test_support {

struct ReadCell {
    uint32_t row = 0;
    uint32_t column = 0;
    char kind = '?';  // 's' text, 'n' number, 'b' truth value, 'e' error code, 'f' formula without result
    QString text;
    uint64_t numberBits = 0;  // the IEEE bits of a number
    int value = 0;            // a truth value (0/1) or an error code
    bool operator==(const ReadCell&) const = default;
};

uint64_t Bits(double value);
// The error's name from the tests' own table, not the engine's.
QString ErrorText(CellError error);

// Every cell the sheet holds, exactly (an empty text too), by row and then column.
std::vector<ReadCell> SheetCells(const Worksheet& sheet);

// What Shown gives for a value.
namespace shown {
QString Number(double value);
QString Text(const QString& text);
QString Error(CellError error);
QString Error(const char* name);
}  // namespace shown
inline const QString kEmpty = QStringLiteral("empty");
inline const QString kFormulaWithoutResult = QStringLiteral("formula without result");
inline const QString kTrue = QStringLiteral("TRUE");
inline const QString kFalse = QStringLiteral("FALSE");

// A cell as readable text; a number keeps every bit (17 significant digits, "-0").
QString Shown(const Worksheet& sheet, const Cell& cell);
QString Shown(const ReadCell& cell);

// The sheet's cells as lines "B3 number 42", by row and then column; the workbook's with the
// sheet's name before each ("Sheet1!B3 number 42").
QStringList DumpCells(const Worksheet& sheet);
QStringList DumpCells(const WorkbookModel& book);

}  // namespace read_test_support
