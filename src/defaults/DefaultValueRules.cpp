#include "DefaultValueRules.h"

#include "platform/Exception.h"
#include "platform/Numbers.h"

#include <limits>
#include <optional>
#include <string_view>

namespace {

enum class Test {
    Below,        // the value reads as a number less than low
    Above,        // the value reads as a number greater than high
    Outside,      // below low or above high, as one test
    EqualToZero,  // the value is exactly the text "0"
};

struct Rule {
    int sheetRow;
    Test test;
    double low;
    double high;
    double replacement;
};

constexpr double kNone = 0;

// In the order the tests run; a row's tests stand together.
constexpr Rule kRules[] = {
    {20, Test::Below, 1, kNone, 2},
    {20, Test::Above, kNone, 24, 2},
    {21, Test::Below, 1, kNone, 1},
    {22, Test::Outside, 1, 4, 1},
    {25, Test::Below, 1, kNone, 1},
    {25, Test::Above, kNone, 2, 2},
    {26, Test::Below, 1, kNone, 1},
    {26, Test::Above, kNone, 1.2, 1.2},
    {27, Test::EqualToZero, kNone, kNone, 0.03},
    {28, Test::EqualToZero, kNone, kNone, 0.275},
    {29, Test::EqualToZero, kNone, kNone, 0.04},
    {30, Test::Below, 0.05, kNone, 0.05},
    {30, Test::Above, kNone, 1000, 1000},
    {31, Test::Below, 0, kNone, 0},
};

// The value as the below and above tests see it: nothing when it is not a number, an
// infinity of its sign when it lies beyond the double range.
std::optional<double> ReadForComparison(std::string_view value)
{
    try {
        return TextToFloat(value);
    } catch (const EOverflow&) {
        const size_t sign = value.find_first_not_of(' ');
        const bool negative = sign != std::string_view::npos && value[sign] == '-';
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
}

bool Holds(const Rule& rule, std::string_view value)
{
    if (rule.test == Test::EqualToZero) return value == "0";
    const std::optional<double> number = ReadForComparison(value);
    if (!number) return false;
    switch (rule.test) {
    case Test::Below: return *number < rule.low;
    case Test::Above: return *number > rule.high;
    case Test::Outside: return *number < rule.low || *number > rule.high;
    case Test::EqualToZero: break;
    }
    return false;
}

}  // namespace

void ApplyDefaultValueRules(int sheetRow, AnsiString& value)
{
    for (const Rule& rule : kRules) {
        if (rule.sheetRow == sheetRow && Holds(rule, value)) value = FloatToStr(rule.replacement);
    }
}
