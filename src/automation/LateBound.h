#pragma once

#include "Variant.h"

#include <functional>
#include <initializer_list>
#include <string_view>

// The late-bound calls, each looking its member name up afresh: a name look-up on the
// object, then an invoke. obj must hold a dispatch reference, else EOleSysError.
Variant GetProperty(const Variant& obj, std::string_view name, std::initializer_list<Variant> args = {});
void PutProperty(const Variant& obj, std::string_view name, const Variant& value);
Variant CallMethod(const Variant& obj, std::string_view name, std::initializer_list<Variant> args = {});

// Creates an instance of the server registered under progId. An unknown ProgID raises
// EOleSysError(hresult::kInvalidClassString).
Variant CreateApplication(std::string_view progId);

// The process-wide table of automation servers by ProgID. Only start-up (and tests) register.
using ServerFactory = std::function<DispatchRef()>;
void RegisterServer(std::string_view progId, ServerFactory factory);
void UnregisterServer(std::string_view progId);
