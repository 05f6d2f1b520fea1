/*
 * Finds, counts and adds the worksheets of one workbook for late-bound callers. Invoke gets the
 * model through OpenModel on every call, and the helpers turn the arguments into a place counted
 * from 0. That place and the shared book are all that a new WorksheetObject is given.
 */
#include "WorksheetsObject.h"

#include "WorksheetObject.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"

namespace {
enum Member : int32_t { kItem = 1, kCount, kAdd };

// Built at start-up, not on first use: every late-bound call looks a name up here.
const DispatchTable kMembers{{"Item", kItem}, {"Count", kCount}, {"Add", kAdd}};

const DispatchTable& Members() { return kMembers; }

// Add(Before, After): a new worksheet, only ever after the last one, so that the objects that
// stand for the others keep their places.
size_t AddWorksheet(const std::shared_ptr<BookState>& book, WorkbookModel& model, std::span<const Variant> args)
{
    RequireArgCount(args, 2);
    // The argument may hold some other kind of object: the cast then gives null, which is refused
    // below just like an argument that is no object.
    const auto* after = args[1].Type() == VarType::Dispatch
                            ? dynamic_cast<const WorksheetObject*>(args[1].AsDispatch().get())
                            : nullptr;
    // Places count from 0, so with three sheets only the object for place 2 passes. Comparing the
    // book pointers turns down a last worksheet that belongs to another workbook.
    if (!args[0].IsEmpty() || !after || after->Book() != book || after->Index() + 1 != model.SheetCount())
        RaiseRefusal(QStringLiteral("A worksheet is added only after the last worksheet of its workbook"));
    QString name;
    // With "Sheet1" and "Sheet3" present the search starts at 3, finds it taken and settles on
    // "Sheet4".
    for (size_t n = model.SheetCount() + 1;; ++n) {
        name = QStringLiteral("Sheet%1").arg(n);
        bool taken = false;
        for (size_t i = 0; i < model.SheetCount(); ++i)
            taken = taken || model.Sheet(i).Name().compare(name, Qt::CaseInsensitive) == 0;
        if (!taken) break;
    }
    // Sheet(0) exists here, since the check on After passes only when the workbook has a
    // worksheet.
    model.AddWorksheet(name, model.Sheet(0).Limits());
    return model.SheetCount() - 1;
}

size_t SheetIndex(const WorkbookModel& model, const Variant& arg)
{
    // A string is matched as a name even if it is all digits: "2" looks for a sheet of that name,
    // while the number 2 gives place 1.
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
        WorkbookModel& model = OpenModel(*book_);
        RefusePut(kind);
        switch (dispId) {
        case kItem:
            RequireArgCount(args, 1);
            return DispatchRef(std::make_shared<WorksheetObject>(book_, SheetIndex(model, args[0])));
        case kCount: RequireArgCount(args, 0); return static_cast<int32_t>(model.SheetCount());
        case kAdd: return DispatchRef(std::make_shared<WorksheetObject>(book_, AddWorksheet(book_, model, args)));
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}
