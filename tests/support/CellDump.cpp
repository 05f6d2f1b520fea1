/*
 * Turns sheets into forms that tests can compare: SheetCells copies the cells into ReadCell
 * records in a fixed order, Shown words a single cell, and DumpCells joins the two into lines with
 * addresses. A ReadCell holds its text and number itself, so it can be worded without the sheet,
 * while a Cell needs its sheet to look up the text. The two Shown overloads must word equal values
 * alike, which they ensure by sharing the shown helpers and the constants.
 */
#include "support/CellDump.h"

#include "workbook/CellAddress.h"

#include <algorithm>
#include <cstring>

namespace read_test_support {

// Comparing bits tells 0 from -0 and lets a NaN equal itself, neither of which == on doubles does.
uint64_t Bits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

QString ErrorText(CellError error)
{
    switch (error) {
    case CellError::Null: return QStringLiteral("#NULL!");
    case CellError::Div0: return QStringLiteral("#DIV/0!");
    case CellError::Value: return QStringLiteral("#VALUE!");
    case CellError::Ref: return QStringLiteral("#REF!");
    case CellError::Name: return QStringLiteral("#NAME?");
    case CellError::Num: return QStringLiteral("#NUM!");
    case CellError::NA: return QStringLiteral("#N/A");
    }
    // Reached for a value outside the enumeration, which the cast in Shown can produce from a
    // ReadCell's code.
    return {};
}

std::vector<ReadCell> SheetCells(const Worksheet& sheet)
{
    std::vector<ReadCell> cells;
    for (uint32_t column = 0; column < sheet.UsedColumns(); ++column) {
        for (const auto& entry : sheet.ColumnEntries(column)) {
            ReadCell cell;
            cell.row = entry.row;
            cell.column = column;
            switch (entry.cell.kind) {
            case CellKind::Text:
                cell.kind = 's';
                cell.text = sheet.TextOf(entry.cell).toString();
                break;
            case CellKind::Number:
                cell.kind = 'n';
                cell.numberBits = Bits(entry.cell.number);
                break;
            case CellKind::Boolean:
                cell.kind = 'b';
                cell.value = entry.cell.boolean ? 1 : 0;
                break;
            case CellKind::Error:
                cell.kind = 'e';
                // Holds the enumeration's own number, which Shown casts back; records from another
                // reader must use the same codes to compare equal.
                cell.value = static_cast<int>(entry.cell.error);
                break;
            // Goes on with the next entry, so the push_back below is skipped and emptied cells
            // leave no record.
            case CellKind::Empty: continue;
            case CellKind::FormulaWithoutResult: cell.kind = 'f'; break;
            }
            cells.push_back(cell);
        }
    }
    // The loops collect column by column, so B1 would come after A2; sorting puts it before.
    std::sort(cells.begin(), cells.end(), [](const ReadCell& a, const ReadCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return cells;
}

namespace shown {
QString Number(double value) { return QStringLiteral("number ") + QString::number(value, 'g', 17); }
QString Text(const QString& text) { return QStringLiteral("text \"%1\"").arg(text); }
QString Error(CellError error) { return QStringLiteral("error ") + ErrorText(error); }
QString Error(const char* name) { return QStringLiteral("error ") + QLatin1String(name); }
}  // namespace shown

QString Shown(const Worksheet& sheet, const Cell& cell)
{
    switch (cell.kind) {
    case CellKind::Empty: return kEmpty;
    case CellKind::Number: return shown::Number(cell.number);
    case CellKind::Text: return shown::Text(sheet.TextOf(cell).toString());
    case CellKind::Boolean: return cell.boolean ? kTrue : kFalse;
    case CellKind::Error: return shown::Error(cell.error);
    case CellKind::FormulaWithoutResult: return kFormulaWithoutResult;
    }
    return {};
}

QString Shown(const ReadCell& cell)
{
    switch (cell.kind) {
    case 's': return shown::Text(cell.text);
    case 'n': {
        double number;
        // The reverse of Bits: the pattern is copied back, not converted as an integer.
        std::memcpy(&number, &cell.numberBits, 8);
        return shown::Number(number);
    }
    case 'b': return cell.value ? kTrue : kFalse;
    case 'e': return shown::Error(static_cast<CellError>(cell.value));
    case 'f': return kFormulaWithoutResult;
    }
    // An unknown kind, such as the default '?', reads as empty.
    return kEmpty;
}

QStringList DumpCells(const Worksheet& sheet)
{
    QStringList lines;
    // Rows are stored from 0 and shown from 1: row 2, column 1 gives "B3".
    for (const ReadCell& cell : SheetCells(sheet))
        lines << ColumnLetters(cell.column) + QString::number(cell.row + 1) + QLatin1Char(' ') + Shown(cell);
    return lines;
}

QStringList DumpCells(const WorkbookModel& book)
{
    QStringList lines;
    for (size_t s = 0; s < book.SheetCount(); ++s) {
        const Worksheet& sheet = book.Sheet(s);
        for (const QString& line : DumpCells(sheet)) lines << sheet.Name() + QLatin1Char('!') + line;
    }
    return lines;
}

}  // namespace read_test_support
