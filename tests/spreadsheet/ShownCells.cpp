/*
 * Lets a test state what a sheet should hold as addresses paired with readable text. ExpectCells
 * passes each address to Show, which turns it into zero-based indexes, reads the cell there and
 * words it through the shown helpers, so both sides of a comparison can be built alike. SheetNames
 * and Message give sheet order and refusals in comparable form too.
 */
#include "ShownCells.h"

#include "IndependentReaders.h"

#include "workbook/SpreadsheetError.h"
#include "workbookfiles/WorkbookFileRefusal.h"

#include <gtest/gtest.h>

namespace read_test_support {

// Gives zero-based row and column. Letters count as base 26 digits with A as 1, so "AB12" has
// column 1 * 26 + 2 = 28 and becomes {11, 27}. The letters must be capitals and the row at least
// 1.
std::pair<uint32_t, uint32_t> Address(const QString& address)
{
    uint32_t column = 0;
    int i = 0;
    while (i < address.size() && address[i].isLetter()) column = column * 26 + (address[i++].unicode() - 'A' + 1);
    return {address.mid(i).toUInt() - 1, column - 1};
}

QString Show(const Worksheet& sheet, const QString& address)
{
    const auto [row, column] = Address(address);
    const Cell cell = sheet.At(row, column);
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

namespace shown {
QString Number(double value) { return QStringLiteral("number ") + QString::number(value, 'g', 17); }
QString Text(const QString& text) { return QStringLiteral("text \"%1\"").arg(text); }
// The error's name from the tests' own table, not the engine's.
QString Error(CellError error) { return QStringLiteral("error ") + writer_test_support::ErrorText(error); }
QString Error(const char* name) { return QStringLiteral("error ") + QLatin1String(name); }
}  // namespace shown

void ExpectCells(const Worksheet& sheet, const std::vector<ExpectedCell>& cells)
{
    for (const auto& [address, shown] : cells)
        EXPECT_EQ(Show(sheet, address), shown) << "cell " << address.toStdString();
}

QStringList SheetNames(const WorkbookModel& book)
{
    QStringList names;
    for (size_t i = 0; i < book.SheetCount(); ++i) names << book.Sheet(i).Name();
    return names;
}

// Exceptions other than these two types pass on to the caller.
QString Message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const SpreadsheetError& error) {
        return error.Message();
    } catch (const WorkbookFileRefusal& refusal) {
        return refusal.Message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace read_test_support
