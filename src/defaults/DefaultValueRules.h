#pragma once

#include "platform/AnsiString.h"

// The fixed repairs of default values that lie outside their allowed range. The rules belong
// to sheet rows of the default values block, not to parameter names: a parameter moved to
// another row leaves its rule behind.

// Applies the tests of the given sheet row (2 to 105) to a default value, in order, each on
// the value as the test before left it; a row without rules leaves the value as it is.
// A value that does not read as a number never holds a below or above test; one whose
// magnitude is beyond the double range counts as an infinity of its sign.
void ApplyDefaultValueRules(int sheetRow, AnsiString& value);
