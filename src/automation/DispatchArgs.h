#pragma once

#include "Variant.h"

#include <QString>
#include <cstddef>
#include <span>

// Checks and coercions of late-bound call arguments, with the codes a dispatch interface
// answers: a wrong count raises EOleSysError(hresult::kBadParamCount), a value that cannot
// be coerced EOleSysError(hresult::kTypeMismatch).

// Inline, as the checks of every late-bound call are.
[[noreturn]] void RaiseBadParamCount();
inline void RequireArgCount(std::span<const Variant> args, size_t min, size_t max)
{
    if (args.size() < min || args.size() > max) [[unlikely]]
        RaiseBadParamCount();
}
inline void RequireArgCount(std::span<const Variant> args, size_t count) { RequireArgCount(args, count, count); }

// A 4-byte integer, a double (rounded half to even, as the system's coercion does) or a
// truth value (True = -1).
int32_t CoercedArgToInt(const Variant& value);
inline int32_t ArgToInt(const Variant& value)
{
    return value.Type() == VarType::Int32 ? value.AsInt() : CoercedArgToInt(value);
}
// A truth value or a number (non-zero = true).
bool ArgToBool(const Variant& value);
// A text; numbers and truth values are given their text form.
QString ArgToText(const Variant& value);
