/*
 * Keeps the range rules in one table and answers from it whether a value breaks a rule, how the
 * rule reads in words and which text replaces the value. ApplyDefaultValueRules walks the table in
 * order and overwrites the value in place, so a row's later rule tests the earlier rule's result.
 * The wording functions read the same entries, so they follow a changed bound.
 */
#include "DefaultValueRules.h"

#include "platform/Exception.h"
#include "platform/Numbers.h"

#include <limits>
#include <optional>

namespace {

// Fills a bound that the rule's test does not read. Row 31 has a real bound of 0, so the test, not
// the number, tells whether a bound counts.
constexpr double kNone = 0;
using enum DefaultValueTest;

constexpr DefaultValueRule kRules[] = {
    {20, Below, 1, kNone, 2},
    {20, Above, kNone, 24, 2},
    {21, Below, 1, kNone, 1},
    {22, Outside, 1, 4, 1},
    {25, Below, 1, kNone, 1},
    {25, Above, kNone, 2, 2},
    {26, Below, 1, kNone, 1},
    {26, Above, kNone, 1.2, 1.2},
    {27, EqualToZero, kNone, kNone, 0.03},
    {28, EqualToZero, kNone, kNone, 0.275},
    {29, EqualToZero, kNone, kNone, 0.04},
    {30, Below, 0.05, kNone, 0.05},
    {30, Above, kNone, 1000, 1000},
    {31, Below, 0, kNone, 0},
};

// The value as the below and above tests see it: nothing when it is not a number, an
// infinity of its sign when it lies beyond the double range.
std::optional<double> ReadForComparison(std::string_view value)
{
    try {
        return TextToFloat(value);
    } catch (const EOverflow&) {
        // Leading spaces are skipped to find the sign, so " -1e400" counts as minus infinity and a
        // below test still holds for it.
        const size_t sign = value.find_first_not_of(' ');
        const bool negative = sign != std::string_view::npos && value[sign] == '-';
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
}

}  // namespace

std::span<const DefaultValueRule> DefaultValueRules() { return kRules; }

bool HasDefaultValueRules(int sheetRow)
{
    for (const DefaultValueRule& rule : kRules)
        if (rule.sheetRow == sheetRow) return true;
    return false;
}

bool DefaultValueRuleHolds(const DefaultValueRule& rule, std::string_view value)
{
    // Compared as text, so "0.0" does not match and stays as it is.
    if (rule.test == EqualToZero) return value == "0";
    const std::optional<double> number = ReadForComparison(value);
    if (!number) return false;
    switch (rule.test) {
    case Below: return *number < rule.low;
    case Above: return *number > rule.high;
    case Outside: return *number < rule.low || *number > rule.high;
    case EqualToZero: break;
    }
    return false;
}

AnsiString DefaultValueTestText(const DefaultValueRule& rule)
{
    switch (rule.test) {
    case Below: return "below " + FloatToStr(rule.low);
    case Above: return "above " + FloatToStr(rule.high);
    case Outside: return "below " + FloatToStr(rule.low) + " or above " + FloatToStr(rule.high);
    case EqualToZero: return "equal to 0";
    }
    return {};
}

AnsiString DefaultValueReplacementText(const DefaultValueRule& rule) { return FloatToStr(rule.replacement); }

AnsiString DefaultValueRangeText(int sheetRow)
{
    // Bounds are gathered over all the row's rules before wording them: row 20 has 1 and 24 in
    // separate entries, which together give "from 1 to 24".
    std::optional<double> low;
    std::optional<double> high;
    bool notZero = false;
    for (const DefaultValueRule& rule : kRules) {
        if (rule.sheetRow != sheetRow) continue;
        if (rule.test == Below || rule.test == Outside) low = rule.low;
        if (rule.test == Above || rule.test == Outside) high = rule.high;
        if (rule.test == EqualToZero) notZero = true;
    }
    if (low && high) return "from " + FloatToStr(*low) + " to " + FloatToStr(*high);
    if (low) return "at least " + FloatToStr(*low);
    if (high) return "at most " + FloatToStr(*high);
    if (notZero) return "other than 0";
    return {};
}

void ApplyDefaultValueRules(int sheetRow, AnsiString& value)
{
    for (const DefaultValueRule& rule : kRules) {
        // In row 30, "0.01" becomes "0.05", which the following above-1000 test then leaves alone.
        if (rule.sheetRow == sheetRow && DefaultValueRuleHolds(rule, value)) value = DefaultValueReplacementText(rule);
    }
}
