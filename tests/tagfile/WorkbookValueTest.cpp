/*
 * Checks when WorkbookValue puts its first argument and a separator before a default text. A table
 * feeds one parameterised test with '.' as the decimal separator, and a second test repeats the
 * question with ','. Both set a SeparatorGuard before they call, because what counts as a number
 * follows a process-wide setting.
 */
#include "tagfile/WorkbookValue.h"

#include "platform/SeparatorGuard.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct ValueCase {
    const char* name;
    int p;
    const char* defaultText;
    const char* separator;
    const char* expected;
};

// Positions 1 to 12 get the prefix unless the text reads as a number; from 13 on the text comes
// back unchanged. At position 1, "1E400" counts as a number, while "1E5000" at 7 is a word.
const ValueCase kValueCases[] = {
    {"word_qualified", 1, "X", ".", "T1.X"},
    {"last_qualified_position", 12, "X", ".", "T1.X"},
    {"first_unqualified_position", 13, "X", ".", "X"},
    {"last_position", 104, "X", ".", "X"},
    {"number_unchanged", 2, "0.5", ".", "0.5"},
    {"number_with_spaces_kept_as_written", 3, " 7 ", ".", " 7 "},
    {"plus_sign_and_exponent_kept", 4, "+1.5E3", ".", "+1.5E3"},
    {"exponent_without_digits_is_numeric", 5, "1E", ".", "1E"},
    {"lone_minus_is_not_numeric", 5, "-", ".", "T1.-"},
    {"empty_qualified", 1, "", ".", "T1."},
    {"empty_unqualified", 13, "", ".", ""},
    {"decimal_comma_qualified", 1, "0,5", ".", "T1.0,5"},
    {"decimal_comma_unqualified", 20, "0,5", ".", "0,5"},
    {"separator_of_several_characters", 6, "PV", "::", "T1::PV"},
    {"empty_separator", 6, "PV", "", "T1PV"},
    {"beyond_extended_range_is_a_word", 7, "1E5000", ".", "T1.1E5000"},
    {"overflow_unqualified_is_never_tested", 13, "1E400", ".", "1E400"},
    {"overflow_is_a_number_too_large", 1, "1E400", ".", "1E400"},
};

class WorkbookValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(WorkbookValueTest, QualifiesNonNumericDefaultsOfTheFirst12Parameters)
{
    SeparatorGuard guard('.');
    const ValueCase& c = GetParam();
    EXPECT_EQ(WorkbookValue("T1", c.p, c.defaultText, c.separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(TagGrid, WorkbookValueTest, testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Under ',' the results turn round: "0,5" is the number and "0.5" gets the prefix. The "."
// argument only joins the two parts.
TEST(WorkbookValueErrorTest, NumericTestUsesTheProcessWideSeparator)
{
    SeparatorGuard guard(',');
    EXPECT_EQ(WorkbookValue("T1", 1, "0,5", "."), "0,5");
    EXPECT_EQ(WorkbookValue("T1", 1, "0.5", "."), "T1.0.5");
}

}  // namespace
