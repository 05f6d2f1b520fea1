#pragma once

#include "AnsiString.h"

#include <QStringView>
#include <optional>
#include <string_view>

// Number <-> text conversion with the process-wide decimal separator. Never use the C
// library's locale-dependent functions for this: Qt sets the process locale from the
// user's environment.

// The process-wide decimal separator. It starts as the system locale's separator; the main
// window sets it to '.' while it exists.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The general number form: up to 15 significant digits, no trailing zeros, fixed notation
// when the integer part has at most 15 digits and the magnitude is at least 0.00001, else
// mantissa, "E" and the exponent without "+" or leading zeros (1E20, 1.5E-6). Uses the
// process-wide decimal separator. NaN and infinities give "NAN", "INF" and "-INF".
AnsiString FloatToStr(double value);

// The reading of a decimal text into a double (the rule of IsNumericDefault):
//  spaces (character 32 only), optional sign, a mantissa of digits with an optional decimal
//  separator and digits (not empty as a whole), an optional exponent (E or e, optional sign,
//  digits that may be empty; digits are taken only while the exponent read so far is below
//  500), spaces, end of text. The text is read at 80-bit extended precision.
// Returns nothing when the text does not have that form or its magnitude lies beyond the
// extended range; throws EOverflow when the magnitude lies beyond the double range but
// within the extended range.
std::optional<double> TextToFloat(std::string_view text);

// The spreadsheet's rule for a text typed into a cell: a complete finite decimal number
// (spaces around, optional sign, digits with an optional '.', an optional exponent that has
// digits) is stored as that number. Always '.' as decimal point, whatever the process-wide
// separator. Returns nothing for every other text.
std::optional<double> ParseCellNumber(QStringView text);
