// A sheet that a reader fills row by row keeps the cells by row until something needs them by
// column; whichever way it keeps them, it must hold and give the same cells.

#include "Worksheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step on a sheet: a text cell put ("" clears the cell), a number ("#"), or a question by
// column; a text put `count` times along the row when count is more than 1.
struct Step {
    uint32_t row;
    uint32_t column;
    const char* text;
    uint32_t count = 1;
};
constexpr const char* kAskByColumn = "?";

struct RowBlockCase {
    const char* name;
    uint64_t rows, columns, maxCells;  // what the reader expects
    std::vector<Step> steps;
    bool keptByRow;  // afterwards
};

void Apply(Worksheet& sheet, SharedStrings& strings, const Step& step)
{
    const std::string text = step.text;
    if (text == kAskByColumn)
        (void)sheet.ColumnEntries(step.column);
    else if (text == "#")
        sheet.Set(step.row, step.column, Cell::Number(step.row * 100.0 + step.column));
    else if (text.empty())
        sheet.Set(step.row, step.column, Cell());
    else if (step.count > 1)
        sheet.SetRun(step.row, step.column, step.count, Cell::Text(strings.Intern(QString::fromLatin1(step.text))));
    else
        sheet.SetText(step.row, step.column, QString::fromLatin1(step.text));
}

// What the sheet holds as its members give it, cell by cell over a window beyond its cells.
std::vector<std::string> Held(const Worksheet& sheet)
{
    std::vector<std::string> held{"used " + std::to_string(sheet.UsedRows()) + "x" +
                                  std::to_string(sheet.UsedColumns())};
    for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t c = 0; c < 8; ++c) {
            const Cell cell = sheet.At(r, c);
            if (cell.kind == CellKind::Text)
                held.push_back(std::to_string(r) + "," + std::to_string(c) + " " +
                               sheet.TextOf(cell).toString().toStdString());
            else if (cell.kind == CellKind::Number)
                held.push_back(std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(cell.number));
            else if (cell.kind != CellKind::Empty)
                held.push_back(std::to_string(r) + "," + std::to_string(c) + " kind " +
                               std::to_string(static_cast<int>(cell.kind)));
        }
    return held;
}

class WorksheetRowBlockTest : public ::testing::TestWithParam<RowBlockCase> {};

// The same steps on a sheet that was told of the block and on one that was not.
TEST_P(WorksheetRowBlockTest, HoldsWhatASheetByColumnHolds)
{
    const RowBlockCase& c = GetParam();
    SharedStrings strings;
    Worksheet told(QStringLiteral("Told"), kXlsxLimits, strings);
    Worksheet plain(QStringLiteral("Plain"), kXlsxLimits, strings);
    told.ExpectBlock(c.rows, c.columns, c.maxCells);
    for (const Step& step : c.steps) {
        Apply(told, strings, step);
        Apply(plain, strings, step);
        ASSERT_EQ(Held(told), Held(plain)) << "after " << step.row << "," << step.column << " " << step.text;
    }
    EXPECT_EQ(told.CellsByRow() != nullptr, c.keptByRow);
    for (uint32_t column = 0; column < 8; ++column) {
        const auto a = told.ColumnEntries(column), b = plain.ColumnEntries(column);
        ASSERT_EQ(a.size(), b.size()) << "column " << column;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].row, b[i].row) << "column " << column;
            EXPECT_EQ(a[i].cell.kind, b[i].cell.kind) << "column " << column;
            EXPECT_EQ(a[i].cell.bits, b[i].cell.bits) << "column " << column;
        }
    }
    EXPECT_EQ(told.CellsByRow(), nullptr) << "asked by column, the cells are kept so";
}

const RowBlockCase kCases[] = {
    {"EmptyBlock", 3, 4, 100, {}, true},
    {"FilledRowByRowWithGapsAndAnOverwrite",
     3,
     4,
     100,
     {{0, 0, "TAG"}, {0, 1, "A"}, {0, 3, "C"}, {1, 0, "#"}, {1, 1, "#"}, {2, 2, "x"}, {2, 2, "y"}},
     true},
    {"LastRowAndColumnOfTheBlockOnly", 3, 4, 100, {{2, 3, "corner"}}, true},
    {"RunsAlongRows", 3, 4, 100, {{0, 0, "TAG"}, {0, 1, "PV", 3}, {1, 0, "SP", 4}, {2, 2, "x", 2}}, true},
    {"ARunPastTheBlock", 3, 4, 100, {{0, 0, "a"}, {1, 2, "SP", 3}}, false},
    {"ARunOnASheetByColumn", 3, 4, 100, {{0, 5, "far"}, {1, 0, "SP", 6}}, false},
    {"ACellBeyondTheColumnsMovesThemAll", 3, 4, 100, {{0, 0, "a"}, {1, 3, "b"}, {1, 4, "beyond"}, {2, 0, "c"}}, false},
    {"ACellBeyondTheRows", 3, 4, 100, {{0, 0, "a"}, {3, 0, "below"}}, false},
    {"AClearedCell", 3, 4, 100, {{0, 0, "a"}, {0, 1, "b"}, {0, 1, ""}, {1, 1, "c"}}, false},
    {"ClearingAnEmptyCell", 3, 4, 100, {{0, 0, "a"}, {0, 2, ""}}, false},
    {"AskedByColumn", 3, 4, 100, {{0, 0, "a"}, {1, 1, "b"}, {0, 1, kAskByColumn}, {2, 2, "c"}}, false},
    {"MoreCellsThanTheBytesCanHold", 3, 4, 11, {{0, 0, "a"}, {2, 3, "b"}}, false},
    {"BeyondTheSheet", 1048577, 1, 2000000, {{0, 0, "a"}}, false},
    {"NoRows", 0, 4, 100, {{0, 0, "a"}}, false},
};

INSTANTIATE_TEST_SUITE_P(Steps, WorksheetRowBlockTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorksheetRowBlock, OnlyAnEmptySheetTakesTheBlockAndClearingDropsIt)
{
    SharedStrings strings;
    Worksheet sheet(QStringLiteral("Sheet1"), kXlsxLimits, strings);
    sheet.SetText(5, 5, QStringLiteral("before"));
    sheet.ExpectBlock(3, 4, 100);
    EXPECT_EQ(sheet.CellsByRow(), nullptr) << "a sheet that holds cells keeps them by column";
    EXPECT_EQ(sheet.TextOf(sheet.At(5, 5)), QStringLiteral("before"));

    sheet.ClearCells();
    sheet.ExpectBlock(3, 4, 100);
    ASSERT_NE(sheet.CellsByRow(), nullptr);
    sheet.SetText(1, 2, QStringLiteral("in the block"));
    sheet.ClearCells();
    EXPECT_EQ(sheet.CellsByRow(), nullptr);
    EXPECT_EQ(sheet.UsedRows(), 0u);
    EXPECT_EQ(sheet.UsedColumns(), 0u);
    EXPECT_EQ(sheet.At(1, 2).kind, CellKind::Empty);
}

}  // namespace
