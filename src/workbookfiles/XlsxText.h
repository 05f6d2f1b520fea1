#pragma once

#include "Cell.h"

#include <QString>
#include <optional>

// Decodes, in place, the escapes of a text in an .xlsx part: "_xHHHH_" stands for the UTF-16
// unit of hex value HHHH (control characters are written so), and "_x005F_" for a literal "_",
// which is how a text that holds "_x0041_" itself is saved ("_x005F_x0041_"). Anything that is
// not such an escape stays as it is.
void DecodeXlsxEscapes(QString& text);

// The error value that a cell of type "e" holds ("#N/A", "#DIV/0!"...); the errors of newer
// programs (#SPILL!, #CALC!...) have no place in the model and read as #VALUE!. Nothing for a
// text that is no error value.
std::optional<CellError> ParseXlsxError(QStringView text);
