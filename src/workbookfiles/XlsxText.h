#pragma once

#include <QString>

// Decodes, in place, the escapes of a text in an .xlsx part: "_xHHHH_" stands for the UTF-16
// unit of hex value HHHH (control characters are written so), and "_x005F_" for a literal "_",
// which is how a text that holds "_x0041_" itself is saved ("_x005F_x0041_"). Anything that is
// not such an escape stays as it is.
void DecodeXlsxEscapes(QString& text);
