#pragma once

#include <QString>
#include <cstdint>

// A count as messages show it, its digits in groups of three: 1048576 as "1,048,576", whatever
// the user's locale.
QString WithDigitGroups(uint64_t count);
