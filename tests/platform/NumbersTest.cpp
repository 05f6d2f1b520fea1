/*
 * Pins down how numbers become text and text becomes numbers. FloatToStr rounds to 15 significant
 * digits, while ExactFloatToStr writes as many as the value needs to be read back unchanged.
 * TextToFloat follows the process-wide decimal separator and tells unreadable text from overflow;
 * ParseCellNumber accepts the full stop alone and is stricter about incomplete numbers. Because
 * the separator is shared by the whole process, tests that depend on it hold a SeparatorGuard,
 * which sets it for a scope and puts the former one back. Most cases stand in tables that
 * parameterized tests run one by one.
 */
#include "platform/Numbers.h"

#include "platform/DigitGroups.h"

#include "platform/Exception.h"
#include "platform/SeparatorGuard.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(DecimalSeparatorTest, StartsAsTheSystemLocaleSeparatorAndCanBeSet)
{
    const QString system = QLocale::system().decimalPoint();
    // The separator is a single char, so a system separator that is longer than one character or
    // not below code 127 falls back to the full stop. The Arabic decimal separator U+066B, for
    // example, gives '.'.
    const char expected =
        system.size() == 1 && system[0].unicode() < 127 ? static_cast<char>(system[0].unicode()) : '.';
    EXPECT_EQ(DecimalSeparator(), expected);
    {
        SeparatorGuard guard(',');
        EXPECT_EQ(DecimalSeparator(), ',');
    }
    // The end of the guard's scope must bring back the separator that was in force before, not a
    // fixed default.
    EXPECT_EQ(DecimalSeparator(), expected);
}

// ---- FloatToStr ----

struct FloatCase {
    // A number and its text with a full stop as separator. The tables for FloatToStr and
    // ExactFloatToStr both use this type.
    const char* name;
    double value;
    const char* text;
};

// Rounding to 15 digits comes first, then the choice of form. 999999999999999.9 rounds up to a one
// with 15 zeros, which has 16 integer digits and so becomes "1E15", while 123456789012345 has 15
// and stays fixed. At the small end 0.00001 is still fixed and 0.0000015 turns into "1.5E-6". The
// exponent has no plus sign and no leading zeros, and negative zero loses its sign.
const FloatCase kFloatCases[] = {
    {"zero", 0.0, "0"},
    {"negative_zero", -0.0, "0"},
    {"integer", 2.0, "2"},
    {"negative_integer", -1000.0, "-1000"},
    {"fraction", 0.275, "0.275"},
    {"no_trailing_zeros", 1.5, "1.5"},
    {"sum_rounds_to_15_digits", 0.1 + 0.2, "0.3"},
    {"fifteen_integer_digits_fixed", 123456789012345.0, "123456789012345"},
    {"sixteen_integer_digits_scientific", 1234567890123456.0, "1.23456789012346E15"},
    {"rounding_carries_into_16_digits", 999999999999999.9, "1E15"},
    {"large_power_of_ten", 1e20, "1E20"},
    {"huge", 1.7976931348623157e308, "1.79769313486232E308"},
    {"smallest_fixed", 0.00001, "0.00001"},
    {"small_fixed", 0.000123, "0.000123"},
    {"below_fixed_range", 0.0000015, "1.5E-6"},
    {"negative_below_fixed_range", -0.00000025, "-2.5E-7"},
    {"denormal", 4.9406564584124654e-324, "4.94065645841247E-324"},
    {"fifteen_significant_digits", 3.14159265358979323846, "3.14159265358979"},
    {"fraction_with_leading_zeros", 0.0105, "0.0105"},
    {"mixed", 1234.5678, "1234.5678"},
    {"one_third", 1.0 / 3.0, "0.333333333333333"},
    {"nan", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {"infinity", std::numeric_limits<double>::infinity(), "INF"},
    {"negative_infinity", -std::numeric_limits<double>::infinity(), "-INF"},
};

class FloatToStrTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatToStrTest, WritesTheGeneralForm)
{
    // The expected texts are written with a full stop, so the system's own separator must not take
    // part.
    SeparatorGuard guard('.');
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FloatToStrTest, testing::ValuesIn(kFloatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FloatToStrSeparatorTest, UsesTheProcessWideSeparator)
{
    // The separator is replaced in the fixed and in the scientific form alike; a whole number such
    // as 12 shows none.
    SeparatorGuard guard(',');
    EXPECT_EQ(FloatToStr(0.275), "0,275");
    EXPECT_EQ(FloatToStr(-1.5e-6), "-1,5E-6");
    EXPECT_EQ(FloatToStr(12.0), "12");
}

// ---- TextToFloat ----

enum class Reading { Number, NotNumeric, Overflow };

// The value counts only for Reading::Number; the other two readings leave it at zero and the test
// ignores it.
struct TextCase {
    const char* name;
    std::string_view text;
    Reading reading;
    double value = 0;
};

// Digits may be missing in places: "." reads as 0 and "1E" as 1, but a sign or an exponent alone
// is refused. The range is judged on the finished number, so "0.0000000001E310" is 1e300 although
// its exponent exceeds what a double can hold. "1E400" overflows, "1E4933" is not numeric at all,
// and "1E-500" sinks to 0. The text with a NUL needs its length of 3 spelled out, since the view
// would otherwise end at the NUL; its literal is split because "\02" would be read as one octal
// escape.
const TextCase kTextCases[] = {
    {"integer", "2", Reading::Number, 2},
    {"fraction", "0.275", Reading::Number, 0.275},
    {"negative", "-5", Reading::Number, -5},
    {"plus_sign", "+3", Reading::Number, 3},
    {"plus_point_five", "+.5", Reading::Number, 0.5},
    {"trailing_point", "7.", Reading::Number, 7},
    {"lone_point", ".", Reading::Number, 0},
    {"signed_lone_point", "-.", Reading::Number, 0},
    {"spaces_around", "  1.5   ", Reading::Number, 1.5},
    {"exponent", "1.5E3", Reading::Number, 1500},
    {"small_exponent", "2e-3", Reading::Number, 0.002},
    {"exponent_plus", "1E+2", Reading::Number, 100},
    {"exponent_without_digits", "1E", Reading::Number, 1},
    {"exponent_sign_without_digits", "1E+", Reading::Number, 1},
    {"exponent_on_lone_point", ".E5", Reading::Number, 0},
    {"exponent_with_leading_zeros", "1E0000002", Reading::Number, 100},
    {"exponent_minus_500", "1E-500", Reading::Number, 0},
    {"exponent_499", "1E-499", Reading::Number, 0},
    {"tiny_denormal", "4.9E-324", Reading::Number, 4.9406564584124654e-324},
    {"exponent_minus_5000", "1E-5000", Reading::NotNumeric},
    {"exponent_5000", "1E5000", Reading::NotNumeric},
    {"beyond_extended_range", "1E4933", Reading::NotNumeric},
    {"beyond_double_range", "1E400", Reading::Overflow},
    {"negative_beyond_double_range", "-1E400", Reading::Overflow},
    {"just_beyond_double_max", "1.8E308", Reading::Overflow},
    {"double_max", "1.7976931348623157E308", Reading::Number, 1.7976931348623157e308},
    {"many_digits_scaled_back", "0.0000000001E310", Reading::Number, 1e300},
    {"empty", "", Reading::NotNumeric},
    {"spaces_only", "   ", Reading::NotNumeric},
    {"lone_minus", "-", Reading::NotNumeric},
    {"lone_plus", "+", Reading::NotNumeric},
    {"exponent_alone", "E5", Reading::NotNumeric},
    {"two_signs", "+-1", Reading::NotNumeric},
    {"space_after_sign", "- 1", Reading::NotNumeric},
    {"decimal_comma", "0,5", Reading::NotNumeric},
    {"digit_grouping", "1 000", Reading::NotNumeric},
    {"tab_before", "\t1", Reading::NotNumeric},
    {"tab_after", "1\t", Reading::NotNumeric},
    {"word_infinity", "infinity", Reading::NotNumeric},
    {"word_inf", "INF", Reading::NotNumeric},
    {"word_nan", "nan", Reading::NotNumeric},
    {"hexadecimal", "0x10", Reading::NotNumeric},
    {"currency", "$5", Reading::NotNumeric},
    {"two_points", "1.2.3", Reading::NotNumeric},
    {"trailing_letter", "5a", Reading::NotNumeric},
    {"nul_inside",
     std::string_view("1\0"
                      "2",
                      3),
     Reading::NotNumeric},
};

class TextToFloatTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextToFloatTest, ReadsByTheDecimalRule)
{
    SeparatorGuard guard('.');
    const TextCase& c = GetParam();
    const std::string_view text = c.text;
    // The two failures are reported differently: text that is no number gives an empty result, a
    // number too large for a double throws EOverflow.
    switch (c.reading) {
    case Reading::Number: {
        const auto value = TextToFloat(text);
        ASSERT_TRUE(value.has_value());
        // An exact comparison on purpose: the reader has to hit the same double that the compiler
        // makes of the literal, down to the smallest denormal.
        EXPECT_EQ(*value, c.value);
        break;
    }
    case Reading::NotNumeric: EXPECT_FALSE(TextToFloat(text).has_value()); break;
    case Reading::Overflow: EXPECT_THROW(TextToFloat(text), EOverflow); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, TextToFloatTest, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextToFloatSeparatorTest, ReadsTheProcessWideSeparatorOnly)
{
    {
        SeparatorGuard guard(',');
        EXPECT_EQ(TextToFloat("0,5"), 0.5);
        // The integer part may be missing with a comma too: 0.5 times ten is 5.
        EXPECT_EQ(TextToFloat(",5E1"), 5.0);
        EXPECT_FALSE(TextToFloat("0.5").has_value());
        // With the comma in force a lone full stop is no number, though it reads as 0 when the
        // full stop is the separator.
        EXPECT_FALSE(TextToFloat(".").has_value());
    }
    {
        SeparatorGuard guard('.');
        EXPECT_EQ(TextToFloat("0.5"), 0.5);
        EXPECT_FALSE(TextToFloat("0,5").has_value());
    }
}

TEST(TextToFloatSeparatorTest, IgnoresTheCLibraryLocale)
{
    // Qt sets the process locale from the environment; a German locale must not turn the
    // comma into the reader's separator.
    SeparatorGuard guard('.');
    // A null second argument only asks for the current locale and changes nothing.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = previous ? previous : "C";
#ifdef _WIN32
    // Windows and Linux name the same German locale differently; both use a decimal comma.
    const char* german = "German_Germany.1252";
#else
    const char* german = "de_DE.UTF-8";  // scripts/install-deps.sh --test makes it
#endif
    // Without this locale the checks below would pass without testing anything, so its absence
    // ends the test. A failed setlocale leaves the former locale in place, so nothing needs
    // restoring then.
    ASSERT_NE(setlocale(LC_NUMERIC, german), nullptr) << "the test needs the locale " << german;
    EXPECT_EQ(TextToFloat("1.5"), 1.5);
    EXPECT_FALSE(TextToFloat("1,5").has_value());
    EXPECT_EQ(FloatToStr(1.5), "1.5");
    EXPECT_EQ(ParseCellNumber(u"1.5"), 1.5);
    // The locale belongs to the whole process and would reach later tests. The checks above are
    // EXPECTs, which let the test go on after a failure, so this line is still reached.
    setlocale(LC_NUMERIC, saved.c_str());
}

// ---- ExactFloatToStr ----

const FloatCase kExactCases[] = {
    {"zero", 0.0, "0"},
    {"negative_zero", -0.0, "0"},
    {"fraction", 0.275, "0.275"},
    {"a_tenth", 0.1, "0.1"},
    {"sum_that_needs_17_digits", 0.1 + 0.2, "0.30000000000000004"},
    {"eighteen_digit_integer", 123456789012345678.0, "1.2345678901234568E17"},
    {"fifteen_digit_integer", 123456789012345.0, "123456789012345"},
    {"sixteen_digit_integer", 1234567890123456.0, "1.234567890123456E15"},
    {"small", 0.000015, "0.000015"},
    {"smaller", 1.5e-6, "1.5E-6"},
    {"negative", -123.456, "-123.456"},
    {"largest_double", std::numeric_limits<double>::max(), "1.7976931348623157E308"},
    {"largest_negative_double", -std::numeric_limits<double>::max(), "-1.7976931348623157E308"},
    {"smallest_normal", std::numeric_limits<double>::min(), "2.2250738585072014E-308"},
    {"smallest_subnormal", std::numeric_limits<double>::denorm_min(), "5E-324"},
    {"negative_subnormal", -std::numeric_limits<double>::denorm_min(), "-5E-324"},
    {"infinity", std::numeric_limits<double>::infinity(), "INF"},
};

// Unlike FloatToStr, nothing is rounded away: 0.1 + 0.2 keeps its 17 digits as
// "0.30000000000000004", while 0.1 needs just one. The smallest subnormal becomes "5E-324", since
// that digit already identifies it. The change between fixed and scientific form comes at the same
// sizes: 15 integer digits stay fixed, 16 do not.
class ExactFloatToStrTest : public testing::TestWithParam<FloatCase> {};

// The text reads back as the number, by both readers of number texts.
TEST_P(ExactFloatToStrTest, WritesTheDigitsTheNumberNeeds)
{
    SeparatorGuard guard('.');
    const FloatCase& c = GetParam();
    EXPECT_EQ(ExactFloatToStr(c.value), c.text);
    // Infinity is written as "INF", which the readers refuse, so there is nothing to read back.
    if (!std::isfinite(c.value)) return;
    EXPECT_EQ(TextToFloat(c.text), c.value);
    // This reader takes the full stop whatever the separator is; the guard above matters for the
    // writer and for TextToFloat.
    EXPECT_EQ(ParseCellNumber(QString::fromLatin1(c.text)), c.value);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ExactFloatToStrTest, testing::ValuesIn(kExactCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExactFloatToStrSeparatorTest, UsesTheProcessWideSeparator)
{
    SeparatorGuard guard(',');
    EXPECT_EQ(ExactFloatToStr(0.1 + 0.2), "0,30000000000000004");
    EXPECT_EQ(ExactFloatToStr(-1.5e-6), "-1,5E-6");
}

TEST(TextToFloatRoundTripTest, ReadsBackWhatFloatToStrWrites)
{
    SeparatorGuard guard('.');
    for (double value : {0.275, 1.2, 0.05, 1000.0, 24.0, 0.03, 0.04, 1.5e-6, 1e20, 123456789012345.0}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(TextToFloat(FloatToStr(value)), value);
    }
}

// ---- ParseCellNumber ----

struct CellCase {
    // An empty value means that the text is refused; there is no separate outcome for overflow as
    // there is with TextToFloat.
    const char* name;
    const char16_t* text;
    std::optional<double> value;
};

// Stricter than TextToFloat: "." and "1E" are refused, and "1E400" gives no value instead of
// throwing. Near the top it is more lenient: "1.79769313486232E308" lies slightly above the
// largest double but is what that double looks like in 15 digits, so it reads as the largest
// double; one more in the last digit is refused. Digits of other scripts do not count as digits.
const CellCase kCellCases[] = {
    {"integer", u"42", 42},
    {"fraction", u"0.275", 0.275},
    {"negative", u"-5", -5},
    {"plus_point_five", u"+.5", 0.5},
    {"trailing_point", u"7.", 7},
    {"spaces_around", u"  1.5  ", 1.5},
    {"exponent", u"1.5E3", 1500},
    {"lower_case_exponent", u"2e-3", 0.002},
    {"exponent_plus", u"1E+2", 100},
    {"tiny_becomes_zero", u"1E-400", 0},
    {"negative_tiny_becomes_zero", u"-1E-400", 0},
    {"negative_zero_is_zero", u"-0", 0},
    {"lone_point", u".", std::nullopt},
    {"lone_minus", u"-", std::nullopt},
    {"exponent_without_digits", u"1E", std::nullopt},
    {"exponent_sign_without_digits", u"1E+", std::nullopt},
    {"exponent_without_mantissa", u"E5", std::nullopt},
    {"beyond_double_range", u"1E400", std::nullopt},
    {"largest_double", u"1.7976931348623157E308", std::numeric_limits<double>::max()},
    {"largest_double_in_16_digits", u"1.797693134862316e+308", std::numeric_limits<double>::max()},
    {"largest_negative_double_in_15_digits", u"-1.79769313486232E308", -std::numeric_limits<double>::max()},
    {"just_past_the_largest_double_in_15_digits", u"1.79769313486233E308", std::nullopt},
    {"smallest_subnormal", u"4.9406564584124654E-324", std::numeric_limits<double>::denorm_min()},
    {"smallest_subnormal_shortest", u"5E-324", std::numeric_limits<double>::denorm_min()},
    {"decimal_comma", u"0,5", std::nullopt},
    {"digit_grouping", u"1 000", std::nullopt},
    {"tab_around", u"\t1", std::nullopt},
    {"word_infinity", u"infinity", std::nullopt},
    {"hexadecimal", u"0x10", std::nullopt},
    {"empty", u"", std::nullopt},
    {"spaces_only", u"   ", std::nullopt},
    {"arabic_indic_digit", u"\u0661", std::nullopt},
    {"fullwidth_digit", u"\uFF11", std::nullopt},
    {"text", u"T1.X", std::nullopt},
};

class ParseCellNumberTest : public testing::TestWithParam<CellCase> {};

TEST_P(ParseCellNumberTest, TakesOnlyCompleteFiniteNumbers)
{
    const std::optional<double> value = ParseCellNumber(QStringView(GetParam().text));
    // Compares the optionals as a whole, so two empty ones are equal and an empty one never equals
    // a number.
    EXPECT_EQ(value, GetParam().value);
    if (value) {
        // Needed because -0.0 == 0.0 holds, so the comparison above cannot see the sign. "-0" and
        // "-1E-400" both have to give a zero without one.
        EXPECT_EQ(std::signbit(*value), std::signbit(*GetParam().value)) << "the sign of zero";
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, ParseCellNumberTest, testing::ValuesIn(kCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseCellNumberSeparatorTest, AlwaysUsesTheFullStop)
{
    // The comma is put in force to show that it has no effect here: "0.5" is still read and "0,5"
    // still refused.
    SeparatorGuard guard(',');
    EXPECT_EQ(ParseCellNumber(u"0.5"), 0.5);
    EXPECT_EQ(ParseCellNumber(u"0,5"), std::nullopt);
}

// Counts in messages group their digits by three with a comma, whatever the decimal separator.
TEST(WithDigitGroupsTest, GroupsByThreeFromTheRight)
{
    SeparatorGuard guard(',');
    // 999 and 1000 stand on either side of the first comma, and the last count is the largest that
    // uint64_t holds.
    const struct {
        uint64_t count;
        const char* shown;
    } cases[] = {
        {0, "0"},          {999, "999"},           {1000, "1,000"},
        {16384, "16,384"}, {1048576, "1,048,576"}, {18446744073709551615ULL, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithDigitGroups(c.count), QLatin1String(c.shown)) << c.count;
}

}  // namespace
