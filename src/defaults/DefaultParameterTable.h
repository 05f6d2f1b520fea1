#pragma once

#include "platform/AnsiString.h"

#include <array>
#include <string_view>

class Variant;

// The number of parameters every TAG file carries.
constexpr int kParameterCount = 104;

// The monitoring parameters with their default values, filled from the default values
// workbook. Entry k is parameter k + 1 and comes from sheet row k + 2 of the block.
struct DefaultParameterTable {
    std::array<AnsiString, kParameterCount> ParameterNames;
    std::array<AnsiString, kParameterCount> DefaultValues;
    // Per entry, whether the cell's text held characters that Windows-1252 has no code for,
    // which the entry holds as "?": a TAG file that carries them says so.
    std::array<bool, kParameterCount> NameLostCharacters{};
    std::array<bool, kParameterCount> ValueLostCharacters{};

    // Fills both sequences from a block of cell values (a two-dimensional array from 1, rows by
    // columns: column 1 the names, column 2 the defaults, row 1 never read) and applies the
    // row rules. An element outside the block or a cell without a text form raises its error,
    // the latter naming the cell ("...: cell B7").
    void FillFromBlock(const Variant& block);
};

// The one instance of the process.
DefaultParameterTable& TheDefaultParameterTable();

// True when the whole text reads as a decimal number by the rule of TextToFloat, also when its
// magnitude lies beyond the double range (but within the extended one): such a default is a
// number, only too large, as the row rules take it too.
bool IsNumericDefault(std::string_view text);
