/*
 * Gives the readers' tests short ways to name a cell by its address, compare it as text and catch
 * a refusal as text. ExpectCells goes through Show, which goes through Address, so all three take
 * the same form of address.
 */
#include "support/ShownCells.h"

#include "support/IndependentReaders.h"

#include "workbook/SpreadsheetError.h"
#include "workbookfiles/WorkbookFileRefusal.h"

#include <gtest/gtest.h>

namespace read_test_support {

// Letters count in base 26 from A = 1: "AA1" gives 1 * 26 + 1 = 27, hence column 26, row 0. They
// must be capitals, and rows start at 1.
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
    return Shown(sheet, sheet.At(row, column));
}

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

// Exceptions of other types pass through to the test.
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
