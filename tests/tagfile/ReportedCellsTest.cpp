// The cells that a success text names: their spreadsheet names, and the lines that count them.

#include "tagfile/ReportedCells.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportedCells, CellNamesAsTheSpreadsheetWritesThem)
{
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
    for (int column = 2; column <= 8; ++column) many.Add(3, column, QStringLiteral("tag"));
    many.AddUnnamed(10);
    const QString questionMarks =
        QStringLiteral("\n\nWritten with \"?\" for characters that Windows-1252 cannot hold: ");
    const QString errors =
        QStringLiteral("\n\nError values written as text, since .xlsx files are written without error values: ");

    EXPECT_EQ(ChangedCellsText(none, none), QString()) << "nothing to say, no line";
    EXPECT_EQ(ChangedCellsText(one, none), questionMarks + QStringLiteral("1 cell\nB14 (T1, PARAM13)"));
    EXPECT_EQ(ChangedCellsText(none, one), errors + QStringLiteral("1 cell\nB14 (T1, PARAM13)"));
    EXPECT_EQ(ChangedCellsText(many, one),
              questionMarks +
                  QStringLiteral("17 cells\nB3 (tag)\nC3 (tag)\nD3 (tag)\nE3 (tag)\nF3 (tag)\n... and 12 more") +
                  errors + QStringLiteral("1 cell\nB14 (T1, PARAM13)"));
}

}  // namespace
