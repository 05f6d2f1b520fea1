/*
 * Checks how a block of workbook cells becomes a table of parameter names and default values, with
 * the block built in memory so that no spreadsheet application is needed. A test fills a block
 * with recognisable texts, overwrites the cells it is about, passes it to the table and compares
 * the entries, where entry k stands for sheet row k + 2. The fill reads the whole name column
 * before the first value, and the failure tests rely on that order to tell which entries are new
 * and which are old. Text and number conversion depends on a process-wide decimal separator, so a
 * guard sets it before anything is converted.
 */
#include "defaults/DefaultParameterTable.h"

#include "automation/Variant.h"
#include "platform/Exception.h"
#include "platform/SeparatorGuard.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// One heading row plus 104 parameter rows, so the last table entry, 103, comes from sheet row 105.
constexpr int kBlockRows = 105;

Variant Text(const char* utf8) { return Variant(QString::fromUtf8(utf8)); }

// A block as the workbook reader fetches it: row 1 the heading, then for sheet row r the
// name "Pr" in column 1 and the value "Vr" in column 2.
class Block {
public:
    // Indices count from 1, as in a sheet. Row 1 keeps its default Variants, and a block of one
    // column has no value cells at all; the failure tests use that and a smaller row count to make
    // the fill run out of the array.
    explicit Block(int columns = 2, int rows = kBlockRows) : array_(std::make_shared<VariantArray>(rows, columns))
    {
        for (int row = 2; row <= rows; ++row) {
            array_->At(row, 1) = Variant(QStringLiteral("P%1").arg(row));
            if (columns >= 2) array_->At(row, 2) = Variant(QStringLiteral("V%1").arg(row));
        }
    }
    Variant& At(int row, int column) { return array_->At(row, column); }
    // Hands out the same array as a pointer to const, so cells have to be set before the block is
    // passed to the table.
    Variant AsVariant() const { return Variant(std::shared_ptr<const VariantArray>(array_)); }

private:
    std::shared_ptr<VariantArray> array_;
};

// GoogleTest builds a new fixture for each test, so a fill in one test leaves nothing in the table
// of the next.
class DefaultParameterTableTest : public testing::Test {
protected:
    // Replacements and number cells are written with the full stop, as while the main window exists.
    SeparatorGuard separator_{'.'};
    DefaultParameterTable table_;

    void Fill(const Block& block) { table_.FillFromBlock(block.AsVariant()); }
    // Marks each entry with a text that no Block produces, so that after a failed fill an
    // untouched entry can be told from a written one.
    void FillOld()
    {
        for (int k = 0; k < kParameterCount; ++k) {
            table_.ParameterNames[k] = "old name " + std::to_string(k);
            table_.DefaultValues[k] = "old value " + std::to_string(k);
        }
    }
};

TEST_F(DefaultParameterTableTest, TakesNamesFromColumnOneAndValuesFromColumnTwoOfRows2To105)
{
    // Two columns more than the fill needs, which gives the error values below a place outside the
    // columns that are read.
    Block block(4);
    // Row 1 and columns 3 on are never read: an error value there does no harm.
    block.At(1, 1) = Variant(Variant::ErrorCode{-2146826281});
    block.At(1, 2) = Variant(Variant::ErrorCode{-2146826281});
    for (int row = 1; row <= kBlockRows; ++row) block.At(row, 3) = Variant(Variant::ErrorCode{-2146826281});
    Fill(block);
    for (int k = 0; k < kParameterCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table_.ParameterNames[k], "P" + std::to_string(k + 2));
        // Rows 20 to 31 hold rules, but a word is no number and no "0".
        EXPECT_EQ(table_.DefaultValues[k], "V" + std::to_string(k + 2));
    }
}

TEST_F(DefaultParameterTableTest, TurnsCellValuesIntoText)
{
    Block block;
    // An empty cell gives an empty text for a name as well as for a value, and raises no error.
    block.At(2, 1) = Variant();
    block.At(2, 2) = Variant();
    block.At(3, 2) = Variant(0.275);
    // A whole number loses its fraction: 2.0 is stored as "2", not "2.0".
    block.At(4, 2) = Variant(2.0);
    block.At(5, 2) = Variant(int32_t{7});
    block.At(6, 2) = Text("Temp \xE2\x82\xAC");  // the euro sign is byte 0x80 in the ANSI code page
    // Large enough to be written with an exponent, which comes out as "1E20" without a plus sign.
    block.At(7, 2) = Variant(1e20);
    Fill(block);
    EXPECT_EQ(table_.ParameterNames[0], "");
    EXPECT_EQ(table_.DefaultValues[0], "");
    EXPECT_EQ(table_.DefaultValues[1], "0.275");
    EXPECT_EQ(table_.DefaultValues[2], "2");
    EXPECT_EQ(table_.DefaultValues[3], "7");
    // The three UTF-8 bytes have become one, so the table holds its texts in the ANSI code page
    // and not in UTF-8.
    EXPECT_EQ(table_.DefaultValues[4], "Temp \x80");
    EXPECT_EQ(table_.DefaultValues[5], "1E20");
}

// ---- the row rules ----

struct RuleCase {
    // Becomes the last part of the GoogleTest name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    int sheetRow;
    Variant cell;
    const char* expected;
};

// The limits include their ends. Row 20 replaces a number outside 1 to 24 by 2, and row 22 one
// outside 1 to 4 by 1, on either side. Rows 25, 26 and 30 go to the nearer end: 2000 in row 30
// becomes 1000, and 0.01 becomes 0.05. Rows 21 and 31 have a lower limit alone. Rows 27 to 29
// compare the text with exactly "0", so "0.0" stays, while the number 0.0 is first written as "0"
// and then replaced. A value that passes keeps its own spelling, such as "1E".
const RuleCase kRuleCases[] = {
    {"row20_inside_stays", 20, Text("3"), "3"},
    {"row20_upper_bound_stays", 20, Text("24"), "24"},
    {"row20_lower_bound_stays", 20, Text("1"), "1"},
    {"row20_above_falls_back_to_2", 20, Text("25"), "2"},
    {"row20_below_falls_back_to_2", 20, Text("0.5"), "2"},
    {"row20_number_cell_below", 20, Variant(0.0), "2"},
    {"row20_spaces_around_number", 20, Text(" 30 "), "2"},
    {"row20_exponent_without_digits_reads_1", 20, Text("1E"), "1E"},
    {"row20_word_stays", 20, Text("abc"), "abc"},
    {"row20_empty_stays", 20, Variant(), ""},
    {"row20_decimal_comma_is_no_number", 20, Text("0,5"), "0,5"},
    {"row21_below", 21, Text("0.99"), "1"},
    {"row21_bound_stays", 21, Text("1"), "1"},
    {"row21_no_upper_bound", 21, Text("500"), "500"},
    {"row22_upper_bound_stays", 22, Text("4"), "4"},
    {"row22_above", 22, Text("10"), "1"},
    {"row22_below", 22, Text("0"), "1"},
    {"row22_just_above", 22, Text("4.01"), "1"},
    {"row23_never_changed", 23, Text("-100"), "-100"},
    {"row24_never_changed", 24, Text("0"), "0"},
    {"row25_below", 25, Text("0"), "1"},
    {"row25_above_clamped", 25, Text("3"), "2"},
    {"row25_inside_stays", 25, Text("1.5"), "1.5"},
    {"row26_inside_stays", 26, Text("1.1"), "1.1"},
    {"row26_above_clamped", 26, Text("1.25"), "1.2"},
    {"row26_upper_bound_stays", 26, Text("1.2"), "1.2"},
    {"row26_below", 26, Text("0.9"), "1"},
    {"row27_number_zero", 27, Variant(0.0), "0.03"},
    {"row27_text_zero", 27, Text("0"), "0.03"},
    {"row27_small_stays", 27, Text("0.01"), "0.01"},
    {"row27_empty_stays", 27, Variant(), ""},
    {"row27_zero_written_otherwise_stays", 27, Text("0.0"), "0.0"},
    {"row27_zero_with_space_stays", 27, Text(" 0"), " 0"},
    {"row28_zero", 28, Variant(0.0), "0.275"},
    {"row29_zero", 29, Text("0"), "0.04"},
    {"row30_inside_stays", 30, Text("5"), "5"},
    {"row30_below_clamped", 30, Text("0.01"), "0.05"},
    {"row30_lower_bound_stays", 30, Text("0.05"), "0.05"},
    {"row30_above_clamped", 30, Text("2000"), "1000"},
    {"row30_number_cell_above", 30, Variant(2000.0), "1000"},
    {"row30_upper_bound_stays", 30, Text("1000"), "1000"},
    {"row30_overflow_counts_as_infinity", 30, Text("1E400"), "1000"},
    {"row30_negative_overflow_counts_as_minus_infinity", 30, Text("-1E400"), "0.05"},
    {"row30_beyond_extended_range_is_no_number", 30, Text("1E5000"), "1E5000"},
    {"row31_below", 31, Text("-5"), "0"},
    {"row31_zero_stays", 31, Text("0"), "0"},
    {"row31_negative_overflow", 31, Text(" -1E400"), "0"},
    {"row31_positive_overflow_stays", 31, Text("1E400"), "1E400"},
    {"row19_has_no_rule", 19, Text("-5"), "-5"},
    {"row32_has_no_rule", 32, Text("0"), "0"},
    {"row105_has_no_rule", 105, Text("-1E400"), "-1E400"},
};

// Takes the table and the separator from the plain fixture and adds the parameter, so each row of
// the case table runs with a fresh table.
class DefaultValueRulesTest : public DefaultParameterTableTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(DefaultValueRulesTest, RepairsTheValueOfItsRow)
{
    Block block;
    block.At(GetParam().sheetRow, 2) = GetParam().cell;
    Fill(block);
    // Sheet row 2 is entry 0, hence the 2 taken off: row 30 is checked in entry 28.
    EXPECT_EQ(table_.DefaultValues[GetParam().sheetRow - 2], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Defaults, DefaultValueRulesTest, testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultParameterTableTest, RulesBindToRowsNotToNames)
{
    // The parameter of row 30 moved one row down keeps its out-of-range value; its old row's
    // rule now applies to whatever stands there.
    Block block;
    block.At(30, 1) = Text("Moved away");
    // 0 lies below the 0.05 that row 30 allows, so the rule of that row repairs it whatever name
    // stands beside it.
    block.At(30, 2) = Text("0");
    block.At(31, 1) = Text("Row 30 parameter");
    // Row 31 has no upper limit, so 5000 stays. Had the limit of 1000 followed the name, this
    // would have become "1000".
    block.At(31, 2) = Text("5000");
    Fill(block);
    EXPECT_EQ(table_.DefaultValues[28], "0.05");
    EXPECT_EQ(table_.DefaultValues[29], "5000");
}

TEST_F(DefaultParameterTableTest, ReplacementsUseTheProcessWideSeparator)
{
    // Set on top of the fixture's full stop and gone before it, since a local object is destroyed
    // before the fixture. The input "7" has no separator, so the comma can show up only in the
    // replacement "1,2".
    SeparatorGuard comma(',');
    Block block;
    block.At(26, 2) = Text("7");
    Fill(block);
    EXPECT_EQ(table_.DefaultValues[24], "1,2");
}

// ---- failures ----

TEST_F(DefaultParameterTableTest, OneColumnBlockFailsAfterAllNamesAndKeepsOldValues)
{
    FillOld();
    // The missing column is noticed at the first value, after the name loop has finished: all
    // names are new and no value is.
    EXPECT_THROW(Fill(Block(1)), EVariantTypeCastError);
    for (int k = 0; k < kParameterCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table_.ParameterNames[k], "P" + std::to_string(k + 2));
        EXPECT_EQ(table_.DefaultValues[k], "old value " + std::to_string(k));
    }
}

TEST_F(DefaultParameterTableTest, ErrorValueStopsTheFillAtItsCell)
{
    FillOld();
    Block block;
    // Row 50 is entry 48, so entries 0 to 47 already hold new values when the conversion throws,
    // and nothing is rolled back.
    block.At(50, 2) = Variant(Variant::ErrorCode{-2146826281});
    EXPECT_THROW(Fill(block), EVariantTypeCastError);
    for (int k = 0; k < kParameterCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table_.ParameterNames[k], "P" + std::to_string(k + 2));
        EXPECT_EQ(table_.DefaultValues[k], k < 48 ? "V" + std::to_string(k + 2) : "old value " + std::to_string(k));
    }
}

TEST_F(DefaultParameterTableTest, ErrorValueAmongTheNamesStopsBeforeAnyValue)
{
    FillOld();
    Block block;
    // Row 10 is entry 8: names 0 to 7 are replaced, and the value loop does not start.
    block.At(10, 1) = Variant(Variant::ErrorCode{-2146826246});
    EXPECT_THROW(Fill(block), EVariantTypeCastError);
    EXPECT_EQ(table_.ParameterNames[7], "P9");
    EXPECT_EQ(table_.ParameterNames[8], "old name 8");
    EXPECT_EQ(table_.DefaultValues[0], "old value 0");
}

TEST_F(DefaultParameterTableTest, ShortBlockFailsWithTheIndexError)
{
    FillOld();
    // With 60 rows the last name that can be read is row 60, entry 58; entry 59 would need row 61
    // and throws.
    EXPECT_THROW(Fill(Block(2, 60)), EVariantTypeCastError);
    EXPECT_EQ(table_.ParameterNames[58], "P60");
    EXPECT_EQ(table_.ParameterNames[59], "old name 59");
}

TEST_F(DefaultParameterTableTest, SecondFillReplacesEverything)
{
    Block first;
    // Leaves a repaired "1000" in entry 28, which the second fill has to replace by an empty text
    // like the rest.
    first.At(30, 2) = Text("2000");
    Fill(first);
    Block second;
    for (int row = 2; row <= kBlockRows; ++row) {
        second.At(row, 1) = Text("N");
        second.At(row, 2) = Variant();
    }
    Fill(second);
    for (int k = 0; k < kParameterCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table_.ParameterNames[k], "N");
        EXPECT_EQ(table_.DefaultValues[k], "");
    }
}

TEST(TheDefaultParameterTableTest, IsOneProcessWideTableThatStartsEmpty)
{
    // Uses the shared table itself, so the test holds only if nothing else in the process has
    // filled it before.
    DefaultParameterTable& table = TheDefaultParameterTable();
    EXPECT_EQ(&table, &TheDefaultParameterTable());
    for (int k = 0; k < kParameterCount; ++k) {
        EXPECT_EQ(table.ParameterNames[k], "");
        EXPECT_EQ(table.DefaultValues[k], "");
    }
}

// ---- IsNumericDefault ----

TEST(IsNumericDefaultTest, FollowsTheDecimalReading)
{
    // There is no fixture here to set the separator, and the answers for "0.5" and "0,5" depend on
    // it.
    SeparatorGuard separator('.');
    struct Case {
        const char* text;
        bool numeric;
    };
    // Blanks around a number are ignored, and an exponent without digits or a lone separator still
    // counts as a number, while a lone sign does not. 1E-500 is too small for a double and is a
    // number all the same.
    for (const Case& c : {Case{"0.5", true}, Case{" 12 ", true}, Case{"+1E", true}, Case{".", true},
                          Case{"1E-500", true}, Case{"", false}, Case{"  ", false}, Case{"-", false},
                          Case{"0,5", false}, Case{"X", false}, Case{"1E5000", false},
                          // beyond the double range, within the extended one: a number, too large
                          Case{"1E400", true}, Case{" -1E400 ", true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumericDefault(c.text), c.numeric);
    }
}

}  // namespace
