#pragma once

#include "Variant.h"

#include <QString>
#include <cstdint>

// An error cell as late-bound calls give it: the SCODE 0x800A0000 plus the spreadsheet's
// number for the error value, which is 2000 plus the value's code (platform/ErrorValues.h).

// What a late-bound call gives for the error value with that code.
Variant::ErrorCode ErrorValueCode(uint8_t code);

// The name of the error value that a late-bound call gave ("#N/A", "#DIV/0!", ...): the low
// word of its SCODE is the spreadsheet's number for it. "#N/A" for a number that is none.
QString ErrorValueText(Variant::ErrorCode error);
