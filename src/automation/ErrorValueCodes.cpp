#include "ErrorValueCodes.h"

#include "platform/ErrorValues.h"

namespace {
constexpr int32_t kFirstNumber = 2000;  // the spreadsheet's number for the error value of code 0
constexpr uint32_t kFacility = 0x800A0000;
}  // namespace

Variant::ErrorCode ErrorValueCode(uint8_t code)
{
    return {static_cast<int32_t>(kFacility + static_cast<uint32_t>(kFirstNumber + code))};
}

QString ErrorValueText(Variant::ErrorCode error) { return ErrorValueName((error.scode & 0xFFFF) - kFirstNumber); }
