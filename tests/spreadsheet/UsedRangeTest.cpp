/*
 * Tests the UsedRange property of an automation sheet: the rectangle starts at A1 wherever the
 * first filled cell is, reaches to the last filled row and column, follows cells being emptied,
 * and hands over its values as a two-dimensional array. The tests fill cells with Put, counting
 * rows and columns from 1, and empty them by putting a default Variant.
 */
#include "support/EngineFixture.h"

#include "automation/Variant.h"

namespace {

using UsedRangeTest = EngineTest;

TEST_F(UsedRangeTest, RunsFromA1ToTheLastFilledRowAndColumn)
{
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> filled;  // row, column
        const char* address;
    } cases[] = {
        {"empty sheet", {}, "$A$1"},
        {"A1 alone", {{1, 1}}, "$A$1"},
        {"one cell away from A1", {{3, 3}}, "$A$1:$C$3"},
        {"last row and last column in different cells", {{1, 1}, {2, 5}, {7, 2}}, "$A$1:$E$7"},
        {"a gap inside", {{1, 1}, {1, 2}, {4, 2}}, "$A$1:$B$4"},
    };
    for (const auto& c : cases) {
        for (const auto& [row, column] : c.filled) Put(row, column, "x");
        EXPECT_EQ(AddressOf(GetProperty(sheet, "UsedRange")), QString::fromLatin1(c.address)) << c.name;
        // The cases share one sheet, so its cells are emptied again before the next case.
        for (const auto& [row, column] : c.filled) Put(row, column, Variant());
    }
}

TEST_F(UsedRangeTest, ShrinksWhenTheLastCellsAreEmptied)
{
    Put(1, 1, "TAG");
    Put(3, 4, "1");
    Put(3, 4, Variant());
    EXPECT_EQ(AddressOf(GetProperty(sheet, "UsedRange")), QStringLiteral("$A$1"));
}

TEST_F(UsedRangeTest, ValueHoldsEveryCellOfTheRectangleEmptiesIncluded)
{
    Put(1, 1, "TAG");
    Put(1, 3, "T2");
    Put(2, 1, "PV");
    Put(3, 2, "0.5");
    const Variant values = GetProperty(GetProperty(sheet, "UsedRange"), "Value");
    // Stops the test on a wrong shape, since the checks below index two dimensions.
    ASSERT_EQ(values.VarArrayDimCount(), 2);
    EXPECT_EQ(values.VarArrayHighBound(1), 3);
    EXPECT_EQ(values.VarArrayHighBound(2), 3);
    EXPECT_EQ(values.Element(1, 3).AsString(), QStringLiteral("T2"));
    EXPECT_EQ(values.Element(3, 2).AsDouble(), 0.5);
    EXPECT_TRUE(values.Element(1, 2).IsEmpty());
    EXPECT_TRUE(values.Element(3, 3).IsEmpty());
}

}  // namespace
