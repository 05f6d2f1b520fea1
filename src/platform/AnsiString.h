#pragma once

#include <string>

// An 8-bit text in the Windows-1252 code page, held byte for byte. Tag names, parameter
// names, default values and the separator are AnsiStrings; conversion to Unicode happens only
// where a text meets the window or a workbook (see Cp1252.h).
using AnsiString = std::string;
