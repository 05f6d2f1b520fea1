// The cells that a success text names: their spreadsheet names, and the lines that count them.

#include "defaults/DefaultParameterTable.h"
#include "tagfile/OutputCellChecks.h"
#include "tagfile/ReportedCells.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// These tests follow a reported cell from its row and column to the line the user reads. CellName
// turns the position into a spreadsheet name, ReportedCells collects named cells along with a
// total that may exceed them, and ChangedCellsText joins up to three such collections into one
// text. NamedWorkbookCells starts from bare sheet positions instead and finds the tag and
// parameter that belong to each. Rows, columns and sheets all count from 1.
TEST(ReportedCells, CellNamesAsTheSpreadsheetWritesThem)
{
    // Column letters count in 26s without a zero digit, so the risky places are where a letter is
    // added: 26 is Z and 27 is AA, 702 = 26 * 26 + 26 is ZZ and 703 is AAA. The last case is the
    // final cell of an .xlsx sheet.
    const struct {
        int row;
        int column;
        const char* name;
    } cases[] = {
        {1, 1, "A1"},    {14, 2, "B14"},   {1, 26, "Z1"},
        {1, 27, "AA1"},  {1, 52, "AZ1"},   {1, 53, "BA1"},
        {1, 702, "ZZ1"}, {1, 703, "AAA1"}, {1048576, 16384, "XFD1048576"},
    };
    for (const auto& c : cases) EXPECT_EQ(CellName(c.row, c.column), QLatin1String(c.name)) << c.name;
}

TEST(ReportedCells, EachPartCountsItsCellsAndNamesTheFirstFew)
{
    ReportedCells none;
    ReportedCells one;
    one.Add(14, 2, QStringLiteral("T1, PARAM13"));
    ReportedCells many;
    // Columns 2 to 8 add seven cells, B3 to H3, and the unnamed ten bring the total to 17. Five
    // are named, which leaves "12 more".
    for (int column = 2; column <= 8; ++column) many.Add(3, column, QStringLiteral("tag"));
    many.AddUnnamed(10);
    const QString questionMarks =
        QStringLiteral("\n\nWritten with \"?\" for characters that Windows-1252 cannot hold: ");
    const QString errors =
        QStringLiteral("\n\nError values written as text, since .xlsx files are written without error values: ");
    const QString numbers = QStringLiteral(
        "\n\nNumbers changed by rounding to 16 significant digits, the most this system's .xlsx writer keeps: ");

    EXPECT_EQ(ChangedCellsText(none, none, none), QString()) << "nothing to say, no line";
    // Filling one argument at a time ties each position to its own heading; the arguments share a
    // type, so swapped ones would still compile.
    EXPECT_EQ(ChangedCellsText(one, none, none), questionMarks + QStringLiteral("1 cell\nB14 (T1, PARAM13)"));
    EXPECT_EQ(ChangedCellsText(none, one, none), errors + QStringLiteral("1 cell\nB14 (T1, PARAM13)"));
    EXPECT_EQ(ChangedCellsText(none, none, one), numbers + QStringLiteral("1 cell\nB14 (T1, PARAM13)"));
    EXPECT_EQ(ChangedCellsText(many, one, many),
              questionMarks +
                  QStringLiteral("17 cells\nB3 (tag)\nC3 (tag)\nD3 (tag)\nE3 (tag)\nF3 (tag)\n... and 12 more") +
                  errors + QStringLiteral("1 cell\nB14 (T1, PARAM13)") + numbers +
                  QStringLiteral("17 cells\nB3 (tag)\nC3 (tag)\nD3 (tag)\nE3 (tag)\nF3 (tag)\n... and 12 more"));
}

// Cells that the spreadsheet names by place, named as the user finds them in the new TAG file.
TEST(ReportedCells, WorkbookCellsAreNamedByTagAndParameterOrBySheet)
{
    // The second name has more digits than a double can hold exactly, so it comes out right only
    // if it stays a text.
    const TagList tags{"T1", "123456789012345678"};
    DefaultParameterTable table;
    for (int k = 0; k < kParameterCount; ++k) table.ParameterNames[k] = "PARAM" + std::to_string(k + 1);
    const QStringList otherSheets{QStringLiteral("Notes"), QStringLiteral("Plant")};
    const struct {
        const char* name;
        // A sheet number, then row and column. Sheet 1 is the TAG sheet and sheet 2 is the first
        // entry of otherSheets. Two tags and 104 parameters fill columns B to C and rows 2 to 105,
        // so D2 and B106 fall just outside and get no tag or parameter.
        WorkbookCell cell;
        const char* shown;
    } cases[] = {
        {"a tag's value", {1, {3, 2}}, "B3 (T1, PARAM2)"},
        {"the last parameter of the last tag", {1, {105, 3}}, "C105 (123456789012345678, PARAM104)"},
        {"a tag name", {1, {1, 3}}, "C1 (tag name)"},
        {"a parameter name", {1, {7, 1}}, "A7 (parameter name)"},
        {"a cell right of the grid", {1, {2, 4}}, "D2"},
        {"a cell below the grid", {1, {106, 2}}, "B106"},
        {"the first other worksheet", {2, {5, 7}}, "Notes!G5"},
        {"the second other worksheet", {3, {1, 1}}, "Plant!A1"},
    };
    for (const auto& c : cases) {
        const ReportedCells named = NamedWorkbookCells({c.cell}, 1, tags, table, otherSheets);
        EXPECT_EQ(named.Count(), 1) << c.name;
        EXPECT_EQ(named.Shown(), QStringList{QLatin1String(c.shown)}) << c.name;
    }

    // The spreadsheet names the first few and counts the rest.
    std::vector<WorkbookCell> first;
    for (int row = 2; row <= 8; ++row) first.push_back({1, {row, 2}});
    // The total is passed separately: seven cells are listed, yet Count gives 40, and of the seven
    // only the first kShown are kept by name.
    const ReportedCells counted = NamedWorkbookCells(first, 40, tags, table, otherSheets);
    EXPECT_EQ(counted.Count(), 40);
    EXPECT_EQ(counted.Shown().size(), ReportedCells::kShown);
    EXPECT_EQ(counted.Shown().front(), QStringLiteral("B2 (T1, PARAM1)"));
}

}  // namespace
