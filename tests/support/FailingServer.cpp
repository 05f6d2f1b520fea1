/*
 * Puts a recording proxy in front of the real spreadsheet application and registers it under the
 * application's program id. Each registration creates a Script that its factory and proxies share,
 * so calls are counted across all objects of the application. The static query functions read
 * whichever Script is current.
 */
#include "FailingServer.h"

#include "automation/LateBound.h"
#include "spreadsheet/SpreadsheetApplication.h"

#include <QString>
#include <memory>
#include <unordered_map>

namespace {

constexpr std::string_view kProgId = "Excel.Application";

// Folds ASCII letters only, independent of the locale.
std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// What one registration records and where it fails.
struct Script {
    std::string failMember;  // folded; empty: never fail
    int failAt = 0;
    int32_t code = hresult::kException;
    int seen = 0;  // calls of failMember so far
    int starts = 0;
    std::vector<FailingServer::Call> calls;
};

std::shared_ptr<Script>& CurrentScript()
{
    static std::shared_ptr<Script> script = std::make_shared<Script>();
    return script;
}

class Proxy final : public DispatchObject {
public:
    // Holds the script by shared pointer, so an object still alive after a later registration goes
    // on writing to its own old record.
    Proxy(DispatchRef inner, std::shared_ptr<Script> script) : inner_(std::move(inner)), script_(std::move(script)) {}

    int32_t GetIDOfName(std::string_view name) override
    {
        const int32_t id = inner_->GetIDOfName(name);
        // Invoke receives only the id, so the spelling last looked up on this object is kept here
        // for the record and for matching.
        names_[id] = std::string(name);
        return id;
    }

    Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) override
    {
        const std::string& name = names_[dispId];
        // Recorded before the failure check, so an injected failure appears in the record too.
        script_->calls.push_back({name, kind});
        // The counter moves only when the name matches, and equality makes exactly one call fail.
        // With "Item" and 2, the first Item call passes, the second throws even if spelled "ITEM"
        // on another object, and the third passes again.
        if (!script_->failMember.empty() && Folded(name) == script_->failMember && ++script_->seen == script_->failAt) {
            if (script_->code == hresult::kException)
                throw EOleSysError(script_->code, QStringLiteral("Injected failure of call %1 of \"%2\"")
                                                      .arg(script_->seen)
                                                      .arg(QString::fromStdString(name)));
            throw EOleSysError(script_->code);
        }
        Variant result = inner_->Invoke(dispId, kind, args);
        // Wraps returned objects with the same script, which carries counting and failing down the
        // chain; null objects and plain values pass unchanged.
        if (result.Type() == VarType::Dispatch && result.AsDispatch())
            return Variant(DispatchRef(std::make_shared<Proxy>(result.AsDispatch(), script_)));
        return result;
    }

private:
    DispatchRef inner_;
    std::shared_ptr<Script> script_;
    std::unordered_map<int32_t, std::string> names_;
};

std::shared_ptr<Script> NewScript()
{
    // Replaces the script instead of resetting it, because older factories and proxies may still
    // hold the previous one.
    CurrentScript() = std::make_shared<Script>();
    return CurrentScript();
}

}  // namespace

void FailingServer::Register(std::string member, int nth, int32_t code)
{
    auto script = NewScript();
    // An nth below 1 clears the name, which turns off matching in Invoke.
    script->failMember = nth >= 1 ? Folded(member) : std::string();
    script->failAt = nth;
    script->code = code;
    RegisterServer(kProgId, [script] {
        ++script->starts;
        return DispatchRef(std::make_shared<Proxy>(CreateSpreadsheetApplication(), script));
    });
}

void FailingServer::RegisterFailingStart(int32_t code)
{
    auto script = NewScript();
    RegisterServer(kProgId, [script, code]() -> DispatchRef {
        // Counted before the throw, so StartCount includes starts that fail.
        ++script->starts;
        throw EOleSysError(code);
    });
}

void FailingServer::RegisterNone()
{
    NewScript();
    UnregisterServer(kProgId);
}

void FailingServer::Restore()
{
    NewScript();
    RegisterSpreadsheetApplication();
}

const std::vector<FailingServer::Call>& FailingServer::Calls() { return CurrentScript()->calls; }

std::vector<std::string> FailingServer::CallNames()
{
    std::vector<std::string> names;
    for (const Call& call : Calls()) names.push_back(call.member);
    return names;
}

int FailingServer::CallCount(std::string_view member)
{
    const std::string folded = Folded(member);
    int count = 0;
    for (const Call& call : Calls())
        if (Folded(call.member) == folded) ++count;
    return count;
}

int FailingServer::StartCount() { return CurrentScript()->starts; }
