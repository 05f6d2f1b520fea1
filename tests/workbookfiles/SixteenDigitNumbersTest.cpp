// Which numbers "%.16G" changes: a table of numbers each side of the line, the same answers
// through the writer's cache, and the answer held against printf and strtod themselves.

#include "SixteenDigitNumbers.h"
#include "platform/CLocale.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>

namespace {

struct NumberCase {
    const char* name;
    double value;
    bool readsBack;
};

const NumberCase kNumbers[] = {
    {"a half", 0.5, true},
    {"a tenth (its double needs 17 digits, 0.1 reads back as it)", 0.1, true},
    {"a default with a fraction", 1440.5, true},
    {"a third", 1.0 / 3, true},
    {"two thirds", 2.0 / 3, true},
    {"the sum 0.1 + 0.2", 0.1 + 0.2, false},
    {"the sum as a spreadsheet saves it", 0.30000000000000004, false},
    {"minus that sum", -0.30000000000000004, false},
    {"a big power of ten", 1e300, true},
    {"1e23, whose double is 9.999999999999999E+22", 1e23, true},
    {"an 18-digit integer", 123456789012345678.0, false},
    {"a 17-digit integer", 12345678901234567.0, false},
    {"10^16, 17 digits but one significant", 1e16, true},
    {"the largest integer a double holds exactly, 2^53", 9007199254740992.0, true},
    {"minus 2^53", -9007199254740992.0, true},
    {"2^53 + 2, 16 digits", 9007199254740994.0, true},
    {"an integer just below 2^53", 9007199254740991.0, true},
    {"zero", 0.0, true},
    {"negative zero (a spreadsheet has none)", -0.0, true},
    {"the smallest subnormal", std::numeric_limits<double>::denorm_min(), true},
    {"a subnormal", 5e-310, true},
    {"the largest subnormal", 2.2250738585072009e-308, true},
    {"the smallest normal number (written as the subnormal below it)", DBL_MIN, false},
    {"the largest double (written beyond it)", DBL_MAX, false},
    {"a number with 16 digits after the point", 0.1234567890123456, true},
    {"a number with 17 significant digits", 0.12345678901234568, false},
};

TEST(SixteenDigitNumbers, NumbersThatReadBackAndNumbersThatChange)
{
    SixteenDigitCheck check;
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadsBackFromSixteenDigits(c.value), c.readsBack);
        EXPECT_EQ(check.ReadsBack(c.value), c.readsBack) << "asked first";
    }
    // Asked again, out of order: the kept answers are those of the numbers asked.
    for (auto it = std::rbegin(kNumbers); it != std::rend(kNumbers); ++it)
        EXPECT_EQ(check.ReadsBack(it->value), it->readsBack) << it->name << ", asked again";
}

// printf's own "%.16G" read back by strtod, in the "C" locale, as the library writes numbers.
bool PrintfReadsBack(double value)
{
    const CLocaleForThisThread cLocale;
    char text[40];
    std::snprintf(text, sizeof text, "%.16G", value);
    return std::strtod(text, nullptr) == value;
}

TEST(SixteenDigitNumbers, TheAnswerIsPrintfsForNumbersOfEveryMagnitude)
{
    std::mt19937_64 random(33);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::bernoulli_distribution sum(0.5);
    SixteenDigitCheck check;
    int changed = 0;
    for (int i = 0; i < 20000; ++i) {
        // Sums of two short decimals (as spreadsheets make them) and numbers of any magnitude.
        const double value = sum(random) ? (std::round(fraction(random) * 1000) / 100 + 0.1)
                                         : fraction(random) * std::pow(10.0, exponent(random));
        const bool expected = PrintfReadsBack(value);
        changed += expected ? 0 : 1;
        ASSERT_EQ(ReadsBackFromSixteenDigits(value), expected) << std::hexfloat << value;
        ASSERT_EQ(check.ReadsBack(value), expected) << std::hexfloat << value;
    }
    EXPECT_GT(changed, 0) << "the numbers should include some that 16 digits change";
}

}  // namespace
