#include "SixteenDigitNumbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

bool ReadsBackFromSixteenDigits(double value)
{
    // An integer of at most 2^53 has at most 16 digits, all of them written: most numbers of a
    // TAG file are such, and need no text.
    if (std::fabs(value) <= 0x1p53 && value == std::trunc(value)) return true;
    // to_chars with a precision writes the digits that printf writes in the "C" locale (its "e"
    // is lower case, which the reader takes as well), whatever the thread's locale; from_chars
    // is what the .xlsx reader reads numbers with.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
    if (written.ec != std::errc()) return false;
    double back = 0;
    const auto read = std::from_chars(text, written.ptr, back);
    return read.ec == std::errc() && read.ptr == written.ptr && back == value;
}
