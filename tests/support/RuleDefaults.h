#pragma once

#include "defaults/DefaultParameterTable.h"

#include <string>
#include <utility>

// Default values for the check's tests, in memory: 104 parameters PARAM1..PARAM104, "X1".."X12"
// for the first twelve (qualified with the tag in a workbook), "1440" (PARAM13), the texts "ON"
// (PARAM41) and "" (PARAM42), and numbers inside every row rule for the others.
inline DefaultParameterTable RuleDefaults()
{
    DefaultParameterTable table;
    for (int k = 0; k < kParameterCount; ++k) {
        table.ParameterNames[k] = "PARAM" + std::to_string(k + 1);
        table.DefaultValues[k] = "5";
    }
    for (int k = 0; k < 12; ++k) table.DefaultValues[k] = "X" + std::to_string(k + 1);
    table.DefaultValues[12] = "1440";
    // By sheet row (parameter k is row k + 2).
    const std::pair<int, const char*> inRange[] = {{20, "8"},    {21, "30"},    {22, "2"},    {25, "1.5"}, {26, "1.05"},
                                                   {27, "0.03"}, {28, "0.275"}, {29, "0.04"}, {30, "60"},  {31, "0.5"}};
    for (const auto& [row, value] : inRange) table.DefaultValues[row - 2] = value;
    table.DefaultValues[40] = "ON";
    table.DefaultValues[41] = "";
    return table;
}
