/*
 * Checks what a cell keeps of a value put into it and what cells and ranges give back. Most tests
 * put a value, read it again and compare the type before the content, because a number and a text
 * can look the same once converted. Text is examined on its way in: what reads as a number becomes
 * a double, a leading apostrophe prevents that, and other text stays as given. A range of several
 * cells gives a two-dimensional array counted from 1, and the longest test compares such an array
 * with the same cells read one by one, before and after a save to a file.
 */
#include "support/EngineFixture.h"

#include "automation/ErrorValueCodes.h"
#include "automation/Variant.h"
#include "spreadsheet/CellValue.h"
#include "support/TempDir.h"
#include "workbook/CellText.h"
#include "workbookfiles/WorkbookFiles.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using ValueTest = EngineTest;

TEST_F(ValueTest, NumericTextIsStoredAsANumberAndOtherTextAsGiven)
{
    // Spaces around a number are ignored, but a tab makes it text. The decimal sign is the point,
    // with digits needed on at least one side. Hexadecimal, INF and NaN stay text although strtod
    // would accept them, and so does 1E400, which is too large for a double.
    const struct {
        const char* name;
        const char* text;
        Variant stored;
    } cases[] = {
        {"integer", "42", Variant(42.0)},
        {"fraction", "0.275", Variant(0.275)},
        {"spaces around", "  3.5 ", Variant(3.5)},
        {"signs", "-7", Variant(-7.0)},
        {"plus", "+7", Variant(7.0)},
        {"exponent", "1E20", Variant(1e20)},
        {"small exponent", "-1.5e-6", Variant(-1.5e-6)},
        {"leading point", ".5", Variant(0.5)},
        {"trailing point", "5.", Variant(5.0)},
        {"leading zeros", "007", Variant(7.0)},
        {"comma decimal", "1,5", Variant(QStringLiteral("1,5"))},
        {"exponent without digits", "1E", Variant(QStringLiteral("1E"))},
        {"beyond double", "1E400", Variant(QStringLiteral("1E400"))},
        {"hex", "0x10", Variant(QStringLiteral("0x10"))},
        {"infinity word", "INF", Variant(QStringLiteral("INF"))},
        {"nan word", "NaN", Variant(QStringLiteral("NaN"))},
        {"tab around", "\t5", Variant(QStringLiteral("\t5"))},
        {"lone point", ".", Variant(QStringLiteral("."))},
        {"tag qualified", "T1.X", Variant(QStringLiteral("T1.X"))},
        {"truth word stays text", "TRUE", Variant(QStringLiteral("TRUE"))},
        {"formula stays text", "=1+2", Variant(QStringLiteral("=1+2"))},
        {"error name stays text", "#N/A", Variant(QStringLiteral("#N/A"))},
        {"spaces only", "   ", Variant(QStringLiteral("   "))},
        {"empty text", "", Variant()},
    };
    for (const auto& c : cases) {
        // Every case goes into the same cell, so each put must also replace a value of another
        // type.
        Put(2, 3, c.text);
        const Variant got = ValueAt(2, 3);
        // A wrong type ends the test here, before the content is read in a form that the value
        // does not have. An empty result has no content to compare.
        ASSERT_EQ(got.Type(), c.stored.Type()) << c.name;
        if (got.Type() == VarType::Double) {
            EXPECT_EQ(got.AsDouble(), c.stored.AsDouble()) << c.name;
        } else if (got.Type() == VarType::String) {
            EXPECT_EQ(got.AsString(), c.stored.AsString()) << c.name;
        }
    }
}

TEST_F(ValueTest, AnApostropheKeepsTheRestAsText)
{
    // Nothing after the apostrophe is interpreted, so zeros and spaces survive. A lone apostrophe
    // leaves no text at all, and the cell ends up empty.
    const struct {
        const char* name;
        const char* text;
        Variant stored;
    } cases[] = {
        {"leading zeros", "'0012", Variant(QStringLiteral("0012"))},
        {"a number", "'1440", Variant(QStringLiteral("1440"))},
        {"spaces kept", "' 3.5 ", Variant(QStringLiteral(" 3.5 "))},
        {"plain text", "'T1.X", Variant(QStringLiteral("T1.X"))},
        {"only the first apostrophe goes", "''7", Variant(QStringLiteral("'7"))},
        {"an apostrophe inside stays", "O'Brien", Variant(QStringLiteral("O'Brien"))},
        {"a lone apostrophe", "'", Variant()},
    };
    for (const auto& c : cases) {
        // The cell is filled first, so the empty result of the lone apostrophe shows that the put
        // cleared it.
        Put(2, 3, "99");
        Put(2, 3, c.text);
        const Variant got = ValueAt(2, 3);
        ASSERT_EQ(got.Type(), c.stored.Type()) << c.name;
        if (got.Type() == VarType::String) {
            EXPECT_EQ(got.AsString(), c.stored.AsString()) << c.name;
        }
    }
}

TEST_F(ValueTest, NumbersAndTruthValuesAreKept)
{
    Put(1, 1, Variant(int32_t{7}));
    Put(1, 2, Variant(2.5));
    Put(1, 3, Variant(true));
    // The integer comes back as a double, so callers must not expect the type they put.
    EXPECT_EQ(ValueAt(1, 1).Type(), VarType::Double);
    EXPECT_EQ(ValueAt(1, 1).AsDouble(), 7.0);
    EXPECT_EQ(ValueAt(1, 2).AsDouble(), 2.5);
    EXPECT_EQ(ValueAt(1, 3).AsBool(), true);
    // An empty Variant clears the cell.
    Put(1, 2, Variant());
    EXPECT_TRUE(ValueAt(1, 2).IsEmpty());
}

// The code a late-bound call gives for each error value, and the name that the model (the
// writers, column fitting) and the TAG file code (from that code) both give it.
TEST_F(ValueTest, ErrorCellsGiveTheirCodesAndNames)
{
    const struct {
        const char* name;
        int32_t number;
    } cases[] = {{"#NULL!", 2000}, {"#DIV/0!", 2007}, {"#VALUE!", 2015}, {"#REF!", 2023},
                 {"#NAME?", 2029}, {"#NUM!", 2036},   {"#N/A", 2042}};
    for (const auto& c : cases) {
        // The code is 0x800A0000 plus the error's number: 2007 is 0x7D7, so #DIV/0! has
        // 0x800A07D7. The cast makes the base negative, so adding the number cannot overflow.
        const Variant::ErrorCode code{static_cast<int32_t>(0x800A0000u) + c.number};
        Put(4, 4, Variant(code));
        EXPECT_EQ(ValueAt(4, 4).AsError(), code) << c.name;
        EXPECT_EQ(ErrorValueText(code), QLatin1String(c.name));
        const std::optional<CellError> error = CellErrorFromScode(code.scode);
        // The assertion has to stop the test on an empty optional, because the next line
        // dereferences it.
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(ErrorText(*error), QLatin1String(c.name));
    }
    // 0x7D1 is 2001, which falls between #NULL! at 2000 and #DIV/0! at 2007 and names no error. A
    // cell refuses it, while ErrorValueText falls back to #N/A.
    const Variant::ErrorCode unknown{static_cast<int32_t>(0x800A07D1)};
    EXPECT_EQ(ErrorOf([&] { Put(4, 4, Variant(unknown)); }).ErrorCode(), hresult::kTypeMismatch);
    EXPECT_EQ(ErrorValueText(unknown), QStringLiteral("#N/A"));
}

TEST_F(ValueTest, RefusesValuesACellCannotHold)
{
    const struct {
        const char* name;
        Variant value;
    } cases[] = {
        {"object", sheet},
        {"not a number", Variant(std::numeric_limits<double>::quiet_NaN())},
        {"infinity", Variant(std::numeric_limits<double>::infinity())},
    };
    // The text is put only once, so every refused put must leave the cell untouched for the later
    // cases to pass.
    Put(1, 1, "kept");
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { Put(1, 1, c.value); }).ErrorCode(), hresult::kTypeMismatch) << c.name;
        EXPECT_EQ(ValueAt(1, 1).AsString(), QStringLiteral("kept")) << c.name;
    }
}

TEST_F(ValueTest, ARangeGivesAnArrayByRowAndColumn)
{
    // B1 and C5 lie just outside B2:C4, so their texts would give away a block read one row too
    // high or too low.
    Put(1, 2, "above");
    Put(2, 2, "b2");
    Put(3, 3, Variant(5.0));
    Put(5, 3, "below");
    const Variant block = GetProperty(Range("B2:C4"), "Value");
    ASSERT_EQ(block.VarArrayDimCount(), 2);
    EXPECT_EQ(block.VarArrayHighBound(1), 3);
    EXPECT_EQ(block.VarArrayHighBound(2), 2);
    EXPECT_EQ(block.Element(1, 1).AsString(), QStringLiteral("b2"));
    // C3 is row 3 - 2 + 1 = 2 and column 3 - 2 + 1 = 2 of the block.
    EXPECT_EQ(block.Element(2, 2).AsDouble(), 5.0);
    // A cell without a value gives an empty element, not an empty text.
    EXPECT_TRUE(block.Element(3, 1).IsEmpty());
    EXPECT_TRUE(block.Element(3, 2).IsEmpty());
    EXPECT_TRUE(block.Element(1, 2).IsEmpty());
}

// A range's values hold each repeated value once; neighbours that only look alike (0 and -0, a
// truth value and 1, a text and the number it reads as, two error values) must keep their own.
// The pattern runs over 150 columns, and the second row leaves gaps, so that the cell before in
// the row is sometimes missing. Checked on the sheet as put, whose cells are kept by column, and
// on the same sheet saved and opened again, whose reader hands the cells over by row.
TEST_F(ValueTest, ARangeKeepsNeighboursThatOnlyLookAlike)
{
    const Variant::ErrorCode na{static_cast<int32_t>(0x800A0000u) + 2042};
    const Variant::ErrorCode div0{static_cast<int32_t>(0x800A0000u) + 2007};
    // Equal values stand side by side to be shared, and similar ones to be kept apart. The
    // apostrophe makes '1 the text 1, right before the number 1.
    const std::vector<Variant> pattern = {
        Variant(QStringLiteral("x")),
        Variant(QStringLiteral("x")),
        Variant(0.0),
        Variant(-0.0),
        Variant(-0.0),
        Variant(true),
        Variant(1.0),
        Variant(false),
        Variant(),
        Variant(QStringLiteral("'1")),
        Variant(1.0),
        Variant(na),
        Variant(na),
        Variant(div0),
        Variant(),
        Variant(QStringLiteral("x")),
        Variant(QStringLiteral("y")),
    };
    constexpr int32_t kColumns = 150;
    // The pattern has 17 values, so column 18 starts again with the first and 150 columns hold
    // eight full rounds and 14 values more. Row 2 skips columns 3, 6, 9 and so on.
    for (int32_t r = 1; r <= 2; ++r)
        for (int32_t c = 1; c <= kColumns; ++c)
            if (r == 1 || c % 3 != 0) Put(r, c, pattern[static_cast<size_t>(c - 1) % pattern.size()]);
    // Each cell alone, against the range's array, on the sheet in `sheet`; the range also takes a
    // column and a row beyond the cells.
    const auto expectTheCellsValues = [&](const char* kept) {
        // EU is column 5 * 26 + 21 = 151, one more than were filled, and row 3 is empty
        // throughout.
        const Variant block = GetProperty(Range("A1:EU3"), "Value");
        ASSERT_EQ(block.VarArrayHighBound(2), kColumns + 1);
        for (int32_t r = 1; r <= 3; ++r) {
            for (int32_t c = 1; c <= kColumns + 1; ++c) {
                const Variant one = ValueAt(r, c);
                const Variant& element = block.Element(r, c);
                ASSERT_EQ(element.Type(), one.Type()) << kept << ": " << r << ", " << c;
                if (one.Type() == VarType::Error) {
                    EXPECT_EQ(element.AsError(), one.AsError()) << kept << ": " << r << ", " << c;
                } else {
                    EXPECT_EQ(VarToStr(element), VarToStr(one)) << kept << ": " << r << ", " << c;
                }
                if (one.Type() == VarType::Double) {
                    // 0.0 and -0.0 compare equal as doubles, so the sign bit has to be checked
                    // separately.
                    EXPECT_EQ(std::signbit(element.AsDouble()), std::signbit(one.AsDouble()))
                        << kept << ": " << r << ", " << c;
                }
            }
        }
    };
    expectTheCellsValues("by column");

    TempDir dir;
    const QString path = dir.Path(QStringLiteral("neighbours.xlsx"));
    CallMethod(book, "SaveAs", {Variant(path)});
    // If the reader kept its cells by column instead, the second pass would merely repeat the
    // first, so the test stops here.
    ASSERT_NE(ReadWorkbook(path)->Sheet(0).CellsByRow(), nullptr) << "the reader keeps the cells by row";
    // The lambda reads through the fixture's sheet, so assigning the reopened sheet to it makes
    // the same comparison run on the file's cells.
    sheet = GetProperty(GetProperty(CallMethod(books, "Open", {Variant(path)}), "Worksheets"), "Item",
                        {Variant(int32_t{1})});
    expectTheCellsValues("by row");
}

TEST_F(ValueTest, APutOnARangeFillsEveryCell)
{
    // The text is read as a number just as for a single cell, so all four cells hold the double
    // 1.5.
    PutProperty(Range("A1:B2"), "Value", Variant(QStringLiteral("1.5")));
    for (int32_t r = 1; r <= 2; ++r)
        for (int32_t c = 1; c <= 2; ++c) EXPECT_EQ(ValueAt(r, c).AsDouble(), 1.5);
    EXPECT_TRUE(ValueAt(3, 1).IsEmpty());
}

TEST_F(ValueTest, TheWholeSheetIsTooLargeForOneValue)
{
    // The sheet has 16384 * 1048576 = 17179869184 cells, so the read must be refused even though
    // none of them is filled.
    const EOleSysError error = ErrorOf([&] { GetProperty(GetProperty(sheet, "Cells"), "Value"); });
    EXPECT_EQ(error.ErrorCode(), hresult::kException);
    EXPECT_TRUE(error.Message().contains(QStringLiteral("$A$1:$XFD$1048576"))) << error.Message().toStdString();
}

TEST_F(ValueTest, TextIsKeptExactly)
{
    // The outer spaces, which are ignored around a number, must survive in a text. The euro sign
    // and the Japanese characters lie outside Latin-1 and would be lost in a conversion to it.
    const QString text = QStringLiteral("  Grüße € 日本 \"quoted\", x  ");
    Put(1, 1, Variant(text));
    EXPECT_EQ(ValueAt(1, 1).AsString(), text);
}

}  // namespace
