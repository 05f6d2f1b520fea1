/*
 * Checks CurrentRegion, the rectangle of cells around a given cell, by its address and by the
 * values it returns. One fixture starts from a filled block, the other from an empty sheet.
 * Together the cases show the rule: the rectangle grows as long as a filled cell touches it at a
 * side or a corner, and each growth can bring further cells into touch. The starting cell belongs
 * to its region even when it is empty.
 */
#include "support/EngineFixture.h"

#include "automation/Variant.h"

namespace {

// The default values table: 105 rows by 3 columns from A1.
class CurrentRegionTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as it provides the sheet that FillBlock writes to.
        EngineTest::SetUp();
        FillBlock(1, 1, 105, 3);
    }
    QString RegionOf(const char* reference) const { return AddressOf(GetProperty(Range(reference), "CurrentRegion")); }
};

TEST_F(CurrentRegionTest, IsTheFilledBlockAroundTheCell)
{
    EXPECT_EQ(RegionOf("A1"), QStringLiteral("$A$1:$C$105"));
    EXPECT_EQ(RegionOf("B50"), QStringLiteral("$A$1:$C$105"));
    // An empty cell touching the block takes the block in, and itself with it.
    EXPECT_EQ(RegionOf("D106"), QStringLiteral("$A$1:$D$106"));
    // Column D is empty and lies between E1 and the block, so E1 stays alone.
    EXPECT_EQ(RegionOf("E1"), QStringLiteral("$E$1"));
}

TEST_F(CurrentRegionTest, ValueIsTheWholeBlockInOneArray)
{
    const Variant block = GetProperty(GetProperty(Range("A1"), "CurrentRegion"), "Value");
    ASSERT_EQ(block.VarArrayDimCount(), 2);
    EXPECT_EQ(block.VarArrayHighBound(1), 105);
    EXPECT_EQ(block.VarArrayHighBound(2), 3);
    // Elements count from 1, and each text names its own row and column, so swapped or shifted
    // indices would show.
    EXPECT_EQ(block.Element(1, 1).AsString(), QStringLiteral("r1c1"));
    EXPECT_EQ(block.Element(105, 3).AsString(), QStringLiteral("r105c3"));
    EXPECT_EQ(block.Element(42, 2).AsString(), QStringLiteral("r42c2"));
}

TEST_F(CurrentRegionTest, NeighboursThatJoinOrNot)
{
    // Cell (106, 4) touches C105 at a corner and widens the region both ways, while (107, 5) is
    // two steps off and leaves row 106 and column D empty in between.
    const struct {
        const char* name;
        int32_t row;
        int32_t column;
        QString region;
    } cases[] = {
        {"diagonal below right", 106, 4, QStringLiteral("$A$1:$D$106")},
        {"below", 106, 2, QStringLiteral("$A$1:$C$106")},
        {"extra column", 1, 4, QStringLiteral("$A$1:$D$105")},
        {"beyond an empty row", 107, 1, QStringLiteral("$A$1:$C$105")},
        {"beyond an empty column", 1, 5, QStringLiteral("$A$1:$C$105")},
        {"diagonal two away", 107, 5, QStringLiteral("$A$1:$C$105")},
    };
    for (const auto& c : cases) {
        Put(c.row, c.column, "x");
        EXPECT_EQ(RegionOf("A1"), c.region) << c.name;
        // Putting an empty text clears the cell, so the next case starts from the plain block
        // again.
        Put(c.row, c.column, "");
    }
}

TEST_F(CurrentRegionTest, GrowsThroughChainsOfNeighbours)
{
    // D106 joins diagonally, then E107 joins D106, then F1 joins through column E.
    Put(106, 4, "x");
    Put(107, 5, "y");
    EXPECT_EQ(RegionOf("A1"), QStringLiteral("$A$1:$E$107"));
    // E1 is empty, so F1 touches no filled cell; it joins because E107 has already stretched the
    // rectangle over the whole of column E.
    Put(1, 6, "z");
    EXPECT_EQ(RegionOf("A1"), QStringLiteral("$A$1:$F$107"));
}

TEST_F(CurrentRegionTest, ExtraColumnsWidenTheBlock)
{
    FillBlock(1, 4, 105, 2);
    const Variant block = GetProperty(GetProperty(Range("A1"), "CurrentRegion"), "Value");
    EXPECT_EQ(block.VarArrayHighBound(1), 105);
    EXPECT_EQ(block.VarArrayHighBound(2), 5);
}

TEST_F(CurrentRegionTest, AnEmptyRowSplitsTheTable)
{
    for (int32_t c = 1; c <= 3; ++c) Put(50, c, "");
    EXPECT_EQ(RegionOf("A1"), QStringLiteral("$A$1:$C$49"));
    EXPECT_EQ(RegionOf("A51"), QStringLiteral("$A$51:$C$105"));
    // A filled cell in that row in any column of the table joins the halves again.
    Put(50, 3, "bridge");
    // C50 alone is enough, as it touches the rows above and below it.
    EXPECT_EQ(RegionOf("A1"), QStringLiteral("$A$1:$C$105"));
}

class LoneCellTest : public EngineTest {};

TEST_F(LoneCellTest, AFilledA1AloneIsAScalar)
{
    Put(1, 1, "TAG");
    Put(3, 1, "not touching");
    const Variant region = GetProperty(Range("A1"), "CurrentRegion");
    EXPECT_EQ(AddressOf(region), QStringLiteral("$A$1"));
    const Variant value = GetProperty(region, "Value");
    // A single cell gives its plain value with no dimensions, so callers cannot count on an array.
    EXPECT_EQ(value.VarArrayDimCount(), 0);
    EXPECT_EQ(value.AsString(), QStringLiteral("TAG"));
}

TEST_F(LoneCellTest, AnEmptySheetGivesAnEmptyValue)
{
    const Variant region = GetProperty(Range("A1"), "CurrentRegion");
    EXPECT_EQ(AddressOf(region), QStringLiteral("$A$1"));
    EXPECT_TRUE(GetProperty(region, "Value").IsEmpty());
}

TEST_F(LoneCellTest, StopsAtTheSheetsEdges)
{
    // This is the sheet's last cell; the search for neighbours must not step on to row 1048577 or
    // column 16385.
    Put(1048576, 16384, "corner");
    Put(1048575, 16383, "next");
    EXPECT_EQ(AddressOf(GetProperty(Range("XFD1048576"), "CurrentRegion")),
              QStringLiteral("$XFC$1048575:$XFD$1048576"));
}

}  // namespace
