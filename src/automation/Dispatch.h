#pragma once

#include "Variant.h"

#include <span>
#include <string_view>

enum class InvokeKind { Method, PropertyGet, PropertyPut };

// A late-bound automation object: a member id from a name, then an invoke with a kind and
// arguments in call order. Member names compare without regard to letter case. An unknown
// name raises EOleSysError(hresult::kUnknownName); a wrong argument count or type raises
// EOleSysError with the matching code; a failure inside the server raises
// EOleSysError(hresult::kException, description).
class DispatchObject {
public:
    virtual ~DispatchObject() = default;
    virtual int32_t GetIDOfName(std::string_view name) = 0;
    // For PropertyPut, the value to put is the last element of args.
    virtual Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) = 0;
};
