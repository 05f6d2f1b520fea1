/*
 * Turns the arguments of a late-bound call into an integer, truth value or text by switching on
 * the type each Variant holds; a type without a case ends in a type mismatch.
 */
#include "DispatchArgs.h"

#include "OleError.h"

#include <cmath>
#include <limits>

void RaiseBadParamCount() { throw EOleSysError(hresult::kBadParamCount); }

int32_t CoercedArgToInt(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Int32: return value.AsInt();
    case VarType::Bool: return value.AsBool() ? -1 : 0;
    case VarType::Double: {
        const double rounded = std::nearbyint(value.AsDouble());
        // Checked before the cast, as converting an out-of-range double is undefined: 2147483647.4
        // rounds to 2147483647 and passes, while 2147483647.5 rounds to 2147483648 and is refused,
        // as is NaN.
        if (rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(rounded);
        break;
    }
    default: break;
    }
    throw EOleSysError(hresult::kTypeMismatch);
}

bool ArgToBool(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Bool: return value.AsBool();
    case VarType::Int32: return value.AsInt() != 0;
    case VarType::Double: return value.AsDouble() != 0;
    default: throw EOleSysError(hresult::kTypeMismatch);
    }
}

QString ArgToText(const Variant& value)
{
    switch (value.Type()) {
    case VarType::String:
    case VarType::Int32:
    case VarType::Double:
    case VarType::Bool: return VarToStr(value);
    default: throw EOleSysError(hresult::kTypeMismatch);
    }
}
