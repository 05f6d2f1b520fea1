#pragma once

#include <QString>
#include <cstdint>

// The spreadsheet's error values, listed once for the engine and the TAG file code alike: each
// with its code, the number an Excel 97-2003 file stores for it (the model's CellError takes the
// same numbers), and its name as a cell shows it. The spreadsheet's own number for one, which
// late-bound calls give (automation/ErrorValueCodes.h), is 2000 plus the code.
struct ErrorValue {
    uint8_t code;
    const char* name;
};
inline constexpr ErrorValue kErrorValues[] = {
    {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
    {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"},
};

// The name of the error value whose code is `code`; "#N/A" for a number that is no error
// value's code (an error the spreadsheet does not know is shown as not available).
QString ErrorValueName(int code);
