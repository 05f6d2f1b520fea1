#pragma once

#include "Cell.h"
#include "Worksheet.h"
#include "automation/Variant.h"

#include <QString>
#include <optional>

// How a cell meets an automation value, the way the spreadsheet's "Value" property does.

// The SCODE of an error cell as "Value" gives it (automation/ErrorValueCodes.h): 0x800A0000
// plus the error's number (#NULL! 2000, #DIV/0! 2007, ... #N/A 2042).
int32_t ErrorScode(CellError error);
std::optional<CellError> CellErrorFromScode(int32_t scode);

// Empty, a double, a text, a truth value or an error code.
Variant CellToVariant(const Worksheet& sheet, Cell cell);

// Stores a put of "Value" into a cell: a text that starts with an apostrophe stores the rest as
// text (nothing for a lone apostrophe), a text that is a complete finite decimal number becomes
// that number, an empty text an empty cell, any other text the text exactly as given;
// numbers and truth values are kept as such and an error code as its error. Nothing is ever a
// formula. A dispatch reference or an array raises EOleSysError(hresult::kTypeMismatch).
void StoreValue(Worksheet& sheet, uint32_t row, uint32_t column, const Variant& value);
// Whether StoreValue takes the value (it raises EOleSysError(hresult::kTypeMismatch) otherwise).
bool IsStorable(const Variant& value);
