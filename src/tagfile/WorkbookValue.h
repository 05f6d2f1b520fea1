#pragma once

#include "platform/AnsiString.h"

#include <string_view>

// The number of leading parameters whose non-numeric defaults the workbook form qualifies
// with the tag name and the separator.
constexpr int TagQualifiedParameterCount = 12;

// The cell text of the workbook form for tag name tag, parameter position p (from 1), that
// parameter's default text and the separator: the default unchanged beyond position 12 or
// when it reads as a number (one beyond the double range too), else tag, separator and default
// joined.
AnsiString WorkbookValue(std::string_view tag, int p, std::string_view defaultText, std::string_view separator);
