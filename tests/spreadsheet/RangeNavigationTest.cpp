/*
 * Checks how ranges are reached from a sheet or from another range, and which references and
 * arguments are refused. Successful steps are compared by their absolute address, failures by the
 * error code that ErrorOf brings back. Positions count from 1 at the top-left cell of the range
 * they are asked of; they may lead outside that range but not off the sheet. Cell values come in
 * only where a test has to show that a put reached the intended cell.
 */
#include "support/EngineFixture.h"

#include "automation/Variant.h"

namespace {

using NavigationTest = EngineTest;

TEST_F(NavigationTest, ItemIsRelativeToTheRangesTopLeft)
{
    const Variant cells = GetProperty(sheet, "Cells");
    // From B2, item (2, 3) is row 2 + 2 - 1 = 3 and column 2 + 3 - 1 = 4, which is D3. Item (0, 0)
    // goes one up and one left, to A1.
    const Variant b2 = Range("B2");
    // A single index runs along the rows. This block is three columns wide, so 4 is the first cell
    // of its second row, B3, and 5 is C3.
    const Variant block = Range("B2:D4");
    const Variant columns = GetProperty(sheet, "Columns");
    // Column letters are relative as well: "B" asked of the columns of B2:D4 means their second
    // one, which is the sheet's column C, limited to rows 2 to 4.
    const struct {
        const char* name;
        Variant range;
        QString address;
    } cases[] = {
        {"cells (1, 1)", GetProperty(cells, "Item", {Variant(int32_t{1}), Variant(int32_t{1})}), "$A$1"},
        {"cells (105, 3)", GetProperty(cells, "Item", {Variant(int32_t{105}), Variant(int32_t{3})}), "$C$105"},
        {"cells (1, \"C\")", GetProperty(cells, "Item", {Variant(int32_t{1}), Variant(QStringLiteral("C"))}), "$C$1"},
        {"B2 item (2, 3)", GetProperty(b2, "Item", {Variant(int32_t{2}), Variant(int32_t{3})}), "$D$3"},
        {"B2 item (0, 0)", GetProperty(b2, "Item", {Variant(int32_t{0}), Variant(int32_t{0})}), "$A$1"},
        {"block item 5", GetProperty(block, "Item", {Variant(int32_t{5})}), "$C$3"},
        {"block item 4", GetProperty(block, "Item", {Variant(int32_t{4})}), "$B$3"},
        {"columns item \"A\"", GetProperty(columns, "Item", {Variant(QStringLiteral("A"))}), "$A$1:$A$1048576"},
        {"columns item 3", GetProperty(columns, "Item", {Variant(int32_t{3})}), "$C$1:$C$1048576"},
        {"block columns item \"B\"", GetProperty(GetProperty(block, "Columns"), "Item", {Variant(QStringLiteral("B"))}),
         "$C$2:$C$4"},
        {"sheet cells", cells, "$A$1:$XFD$1048576"},
        {"cells of a range", GetProperty(block, "Cells"), "$B$2:$D$4"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddressOf(c.range), c.address) << c.name;
}

TEST_F(NavigationTest, CountsOfCellsAndColumns)
{
    // Count depends on how the range was reached: nine for the cells of the block, three for its
    // columns.
    EXPECT_EQ(GetProperty(Range("B2:D4"), "Count").AsInt(), 9);
    EXPECT_EQ(GetProperty(GetProperty(Range("B2:D4"), "Columns"), "Count").AsInt(), 3);
    EXPECT_EQ(GetProperty(GetProperty(sheet, "Columns"), "Count").AsInt(), 16384);
}

TEST_F(NavigationTest, CellsOutsideTheSheetAreRefused)
{
    const Variant cells = GetProperty(sheet, "Cells");
    auto item = [&](int32_t row, int32_t column) {
        // The inner lambda copies what it uses, because row and column are gone by the time the
        // returned call runs.
        return [=] { GetProperty(cells, "Item", {Variant(row), Variant(column)}); };
    };
    // XFE is column 16385, one past the last. Item (1, 2) of XFD1 leads to the same column, as
    // 16384 + 2 - 1 = 16385.
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"row 0", item(0, 1)},
        {"column 0", item(1, 0)},
        {"row past the last", item(1048577, 1)},
        {"column past the last", item(1, 16385)},
        {"negative", item(-5, -5)},
        {"range past the last column", [&] { Range("XFE1"); }},
        {"range past the last row", [&] { Range("A1048577"); }},
        {"range to past the end", [&] { Range("A1:A1048577"); }},
        {"column item past the last",
         [&] { GetProperty(GetProperty(sheet, "Columns"), "Item", {Variant(int32_t{16385})}); }},
        {"range item past the end",
         [&] {
             GetProperty(Range("XFD1"), "Item", {Variant(int32_t{1}), Variant(int32_t{2})});
         }},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.call).ErrorCode(), hresult::kException) << c.name;

    // The last row and column are themselves valid, so the limits are inclusive.
    EXPECT_EQ(AddressOf(GetProperty(cells, "Item", {Variant(int32_t{1048576}), Variant(int32_t{16384})})),
              QStringLiteral("$XFD$1048576"));
    // The message has to name the position asked for, the sheet and its size.
    EXPECT_EQ(ErrorOf(item(1, 16385)).Message(),
              QStringLiteral("Row 1, column 16385 lies outside worksheet \"Sheet1\", which has 1048576 rows and "
                             "16384 columns"));
}

TEST_F(NavigationTest, BadReferencesAndArguments)
{
    // The code tells what was wrong with a call: missing arguments, an argument of the wrong type,
    // a name the object does not know, or a known name that takes no put. Text that cannot be read
    // as a reference gives kException, and so does "A1" where only column letters are allowed.
    const struct {
        const char* name;
        std::function<void()> call;
        int32_t code;
    } cases[] = {
        {"not a reference", [&] { Range("Tag 1"); }, hresult::kException},
        {"no argument", [&] { GetProperty(sheet, "Range"); }, hresult::kBadParamCount},
        {"bad column letters",
         [&] { GetProperty(GetProperty(sheet, "Columns"), "Item", {Variant(QStringLiteral("A1"))}); },
         hresult::kException},
        {"item without arguments", [&] { GetProperty(GetProperty(sheet, "Cells"), "Item"); }, hresult::kBadParamCount},
        {"item of empty",
         [&] {
             GetProperty(GetProperty(sheet, "Cells"), "Item", {Variant(), Variant(int32_t{1})});
         },
         hresult::kTypeMismatch},
        {"unknown member", [&] { GetProperty(Range("A1"), "Formula"); }, hresult::kUnknownName},
        {"put on read-only", [&] { PutProperty(Range("A1"), "Address", Variant(QStringLiteral("B2"))); },
         hresult::kMemberNotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.call).ErrorCode(), c.code) << c.name;
}

// Cells taken and dropped one after another, as a writer does, while others are still held:
// each range keeps the cell it was given, and each value lands in its own cell.
TEST_F(NavigationTest, ACellHeldKeepsItsPlaceWhileOthersComeAndGo)
{
    const Variant cells = GetProperty(sheet, "Cells");
    const auto item = [&](int32_t row, int32_t column) {
        return GetProperty(cells, "Item", {Variant(row), Variant(column)});
    };
    // This cell is held across both loops; if a later lookup reused its object, its address would
    // change.
    const Variant held = item(2, 2);
    for (int32_t column = 1; column <= 3; ++column) {
        // The range is a temporary here, dropped at the end of the statement, before the next cell
        // is taken.
        PutProperty(item(1, column), "Value", Variant(double(column)));
        const Variant kept = item(3, column);  // held while the next cell is taken
        PutProperty(item(4, column), "Value", Variant(double(10 * column)));
        // The letter is counted up from A, so column 2 expects $B$3.
        EXPECT_EQ(AddressOf(kept), QStringLiteral("$%1$3").arg(QChar(u'A' + column - 1)));
    }
    EXPECT_EQ(AddressOf(held), QStringLiteral("$B$2"));
    PutProperty(held, "Value", Variant(QStringLiteral("held")));
    for (int32_t column = 1; column <= 3; ++column) {
        // Rows 1 and 4 hold different numbers, 2 and 20 in column 2 for example, so a value that
        // landed in the wrong row would show.
        EXPECT_EQ(ValueAt(1, column).AsDouble(), column);
        EXPECT_EQ(ValueAt(4, column).AsDouble(), 10 * column);
    }
    EXPECT_EQ(ValueAt(2, 2).AsString(), QStringLiteral("held"));
    // Cells in row 3 were taken but not written, and taking a cell must not fill it.
    EXPECT_TRUE(ValueAt(3, 1).IsEmpty());
}

TEST_F(NavigationTest, RangeOfTwoCorners)
{
    // The corners come in reverse order, and the range still runs from the top left to the bottom
    // right.
    const Variant range = GetProperty(sheet, "Range", {Variant(QStringLiteral("C3")), Variant(QStringLiteral("A1"))});
    EXPECT_EQ(AddressOf(range), QStringLiteral("$A$1:$C$3"));
}

TEST_F(NavigationTest, MemberNamesIgnoreCase)
{
    // The odd spellings cover a get without arguments, a get with them and a put.
    PutProperty(GetProperty(GetProperty(sheet, "CELLS"), "item", {Variant(int32_t{1}), Variant(int32_t{1})}), "vALUE",
                Variant(QStringLiteral("x")));
    EXPECT_EQ(ValueAt(1, 1).AsString(), QStringLiteral("x"));
}

}  // namespace
