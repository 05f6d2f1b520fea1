// The number reading of the default values on arbitrary texts: a finite number, nothing, or
// EOverflow; IsNumericDefault agrees with it, counting a text that overflows as a number.

#include "defaults/DefaultParameterTable.h"
#include "platform/Exception.h"
#include "platform/Numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        bool overflow = false;
        std::optional<double> value;
        try {
            value = TextToFloat(text);
        } catch (const EOverflow&) {
            overflow = true;
        }
        if (value && !std::isfinite(*value)) std::abort();
        if (IsNumericDefault(text) != (value.has_value() || overflow)) std::abort();
    }
    return 0;
}
