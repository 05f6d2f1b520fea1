/*
 * Carries out late-bound calls and keeps the registry of server factories. Property reads,
 * property writes and method calls all go through Call, which checks the reference, resolves the
 * name to an id and then invokes it. CreateApplication runs the factory registered for a ProgID
 * and wraps the object it returns in a Variant.
 */
#include "LateBound.h"

#include "Dispatch.h"
#include "OleError.h"

#include <map>
#include <string>

namespace {
DispatchObject& DispatchOf(const Variant& obj)
{
    // A Variant can have the dispatch type and still hold a null reference, so both are tested
    // before the dereference.
    if (obj.Type() != VarType::Dispatch || !obj.AsDispatch())
        throw EOleSysError(hresult::kTypeMismatch, QStringLiteral("Variant does not reference an automation object"));
    return *obj.AsDispatch();
}

Variant Call(const Variant& obj, std::string_view name, InvokeKind kind, std::span<const Variant> args)
{
    DispatchObject& target = DispatchOf(obj);
    const int32_t id = target.GetIDOfName(name);
    return target.Invoke(id, kind, args);
}

std::map<std::string, ServerFactory, std::less<>>& Servers()
{
    // Built on first use, so it exists whenever a registration comes; std::less<> lets find take a
    // string_view without making a string.
    static std::map<std::string, ServerFactory, std::less<>> servers;
    return servers;
}
}  // namespace

Variant GetProperty(const Variant& obj, std::string_view name, std::initializer_list<Variant> args)
{
    return Call(obj, name, InvokeKind::PropertyGet, {args.begin(), args.size()});
}

void PutProperty(const Variant& obj, std::string_view name, const Variant& value)
{
    Call(obj, name, InvokeKind::PropertyPut, {&value, 1});
}

Variant CallMethod(const Variant& obj, std::string_view name, std::initializer_list<Variant> args)
{
    return Call(obj, name, InvokeKind::Method, {args.begin(), args.size()});
}

Variant CreateApplication(std::string_view progId)
{
    auto found = Servers().find(progId);
    if (found == Servers().end()) throw EOleSysError(hresult::kInvalidClassString);
    DispatchRef instance = found->second();
    if (!instance) throw EOleSysError(hresult::kServerExecFailure);
    return Variant(std::move(instance));
}

void RegisterServer(std::string_view progId, ServerFactory factory)
{
    // Registering a ProgID again replaces its factory.
    Servers().insert_or_assign(std::string(progId), std::move(factory));
}

void UnregisterServer(std::string_view progId)
{
    auto found = Servers().find(progId);
    if (found != Servers().end()) Servers().erase(found);
}
