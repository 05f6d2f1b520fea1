#include "WorksheetsObject.h"

#include "WorksheetObject.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"

namespace {
enum Member : int32_t { kItem = 1, kCount };

const DispatchTable& Members()
{
    static const DispatchTable table{{"Item", kItem}, {"Count", kCount}};
    return table;
}

size_t SheetIndex(const WorkbookModel& model, const Variant& arg)
{
    if (arg.Type() == VarType::String) {
        for (size_t i = 0; i < model.SheetCount(); ++i)
            if (model.Sheet(i).Name().compare(arg.AsString(), Qt::CaseInsensitive) == 0) return i;
        throw EOleSysError(hresult::kBadIndex);
    }
    const int32_t index = ArgToInt(arg);
    if (index < 1 || static_cast<size_t>(index) > model.SheetCount()) throw EOleSysError(hresult::kBadIndex);
    return static_cast<size_t>(index - 1);
}
}  // namespace

int32_t WorksheetsObject::GetIDOfName(std::string_view name) { return Members().IdOf(name); }

Variant WorksheetsObject::Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args)
{
    return Guarded([&]() -> Variant {
        const WorkbookModel& model = OpenModel(*book_);
        RefusePut(kind);
        switch (dispId) {
        case kItem:
            RequireArgCount(args, 1);
            return DispatchRef(std::make_shared<WorksheetObject>(book_, SheetIndex(model, args[0])));
        case kCount: RequireArgCount(args, 0); return static_cast<int32_t>(model.SheetCount());
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}
