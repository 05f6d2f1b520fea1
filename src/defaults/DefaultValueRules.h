#pragma once

#include "platform/AnsiString.h"

#include <span>
#include <string_view>

// The fixed repairs of default values that lie outside their allowed range. The rules belong
// to sheet rows of the default values block, not to parameter names: a parameter moved to
// another row leaves its rule behind. The default table applies them; the check of a TAG file
// holds every tag's values to the same table.

enum class DefaultValueTest {
    Below,        // the value reads as a number less than low
    Above,        // the value reads as a number greater than high
    Outside,      // below low or above high, as one test
    EqualToZero,  // the value is exactly the text "0"
};

struct DefaultValueRule {
    int sheetRow;
    DefaultValueTest test;
    double low;
    double high;
    double replacement;
};

// Every rule, in the order the tests run; a row's tests stand together.
std::span<const DefaultValueRule> DefaultValueRules();

// True when the sheet row (2 to 105) has a rule.
bool HasDefaultValueRules(int sheetRow);

// Whether the rule's test holds for the value. A value that does not read as a number never
// holds a below or above test; one whose magnitude is beyond the double range counts as an
// infinity of its sign.
bool DefaultValueRuleHolds(const DefaultValueRule& rule, std::string_view value);

// The test as a reader says it: "below 1", "above 24", "below 1 or above 4", "equal to 0".
AnsiString DefaultValueTestText(const DefaultValueRule& rule);

// The text that replaces a value for which the rule holds ("2", "0.275").
AnsiString DefaultValueReplacementText(const DefaultValueRule& rule);

// The values a sheet row's rules leave as they are, in words: "from 1 to 24", "at least 1",
// "other than 0"; empty for a row without rules.
AnsiString DefaultValueRangeText(int sheetRow);

// Applies the tests of the given sheet row to a default value, in order, each on the value as
// the test before left it; a row without rules leaves the value as it is.
void ApplyDefaultValueRules(int sheetRow, AnsiString& value);
