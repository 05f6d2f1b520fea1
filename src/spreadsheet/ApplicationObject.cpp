/*
 * Answers late-bound calls in two steps: GetIDOfName turns a member name into a number through
 * kMembers, and Invoke switches on that number. Each Invoke runs inside Guarded and is refused
 * once the application has quit. Workbooks and Worksheets make a new object per call, which works
 * on the shared state and not on a copy.
 */
#include "ApplicationObject.h"

#include "WorkbooksObject.h"
#include "WorksheetsObject.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"

namespace {
// These numbers tie kMembers to the switches in Invoke, so a new member needs an entry in both.
enum Member : int32_t { kVisible = 1, kDisplayAlerts, kWorkbooks, kWorksheets, kQuit };

// Built at start-up, not on first use: every late-bound call looks a name up here.
const DispatchTable kMembers{{"Visible", kVisible},
                             {"DisplayAlerts", kDisplayAlerts},
                             {"Workbooks", kWorkbooks},
                             {"Worksheets", kWorksheets},
                             {"Quit", kQuit}};

const DispatchTable& Members() { return kMembers; }

// A truth-valued property: get gives it, put sets it.
Variant BoolProperty(bool& property, InvokeKind kind, std::span<const Variant> args)
{
    if (kind == InvokeKind::PropertyPut) {
        RequireArgCount(args, 1);
        property = ArgToBool(args.back());
        return {};
    }
    RequireArgCount(args, 0);
    return property;
}
}  // namespace

int32_t ApplicationObject::GetIDOfName(std::string_view name) { return Members().IdOf(name); }

Variant ApplicationObject::Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args)
{
    return Guarded([&]() -> Variant {
        state_->CheckRunning();
        switch (dispId) {
        case kVisible: return BoolProperty(state_->visible, kind, args);
        case kDisplayAlerts: return BoolProperty(state_->displayAlerts, kind, args);
        }
        // Only the two properties above can be written, so a put on any other number ends here,
        // before its arguments are counted.
        RefusePut(kind);
        switch (dispId) {
        case kWorkbooks: RequireArgCount(args, 0); return DispatchRef(std::make_shared<WorkbooksObject>(state_));
        case kWorksheets:
            RequireArgCount(args, 0);
            // Active() is null before the first workbook and after the last one closes, and a
            // WorksheetsObject needs a workbook to stand for.
            if (!state_->Active()) RaiseRefusal(QStringLiteral("No workbook is open"));
            return DispatchRef(std::make_shared<WorksheetsObject>(state_->Active()));
        case kQuit:
            RequireArgCount(args, 0);
            // Sets the flag that CheckRunning tests, so a later Invoke, even a second Quit, raises
            // the disconnected error.
            state_->Quit();
            return {};
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}
