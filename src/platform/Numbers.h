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

// The general form with as many significant digits as the number needs to read back as itself
// (the fewest that do, at most 17), for a text that must hold the number exactly: 0.5,
// 0.30000000000000004, 1.2345678901234568E17, 1.7976931348623157E308, 5E-324. Otherwise as
// FloatToStr: fixed notation when the integer part has at most 15 digits and the magnitude is at
// least 0.00001, negative zero written "0", the process-wide decimal separator.
AnsiString ExactFloatToStr(double value);

// For a decimal text in the "C" form that reads beyond the range of a double: the largest double
// of its sign when its magnitude lies just beyond it, up to 1.79769313486232E+308 (the largest
// double as writers keeping 15 or 16 significant digits write it, 1.797693134862316E+308
// included); the nearest double (zero or a subnormal) when it lies below the normal range.
// Nothing further out, or for a text that is not such a number.
std::optional<double> DoubleAtTheEdgeOfTheRange(const char* cText);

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
// separator. A number just beyond the largest double is stored as the largest double
// (DoubleAtTheEdgeOfTheRange), negative zero as zero. Returns nothing for every other text.
std::optional<double> ParseCellNumber(QStringView text);
