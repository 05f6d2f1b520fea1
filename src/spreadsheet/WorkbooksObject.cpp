#include "WorkbooksObject.h"

#include "BusyWork.h"
#include "WorkbookFiles.h"
#include "WorkbookObject.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"

#include <QFileInfo>

namespace {
enum Member : int32_t { kAdd = 1, kOpen, kItem, kCount };

// Built at start-up, not on first use: every late-bound call looks a name up here.
const DispatchTable kMembers{{"Add", kAdd}, {"Open", kOpen}, {"Item", kItem}, {"Count", kCount}};

const DispatchTable& Members() { return kMembers; }
}  // namespace

int32_t WorkbooksObject::GetIDOfName(std::string_view name) { return Members().IdOf(name); }

Variant WorkbooksObject::Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args)
{
    return Guarded([&]() -> Variant {
        app_->CheckRunning();
        RefusePut(kind);
        switch (dispId) {
        case kAdd: RequireArgCount(args, 0, 1); return Book(app_->AddNewBook());
        case kOpen: RequireArgCount(args, 1, 15); return Open(ArgToText(args[0]));
        case kItem: RequireArgCount(args, 1); return Item(args[0]);
        case kCount: RequireArgCount(args, 0); return static_cast<int32_t>(app_->Books().size());
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}

Variant WorkbooksObject::Open(const QString& path)
{
    // A big file takes a second or more to read: the caller's window keeps answering meanwhile.
    // A refusal names the file already; Guarded passes its text on as it is.
    WorkbookFileKind kind = WorkbookFileKind::NotAWorkbook;
    std::unique_ptr<WorkbookModel> model =
        RunAside([&path, &kind] { return ReadWorkbook(path, &kind); }, app_->whileBusy);
    return Book(app_->AddOpenedBook(std::move(model), QFileInfo(path).fileName(), kind));
}

Variant WorkbooksObject::Item(const Variant& arg)
{
    const auto& books = app_->Books();
    if (arg.Type() == VarType::String) {
        for (const auto& book : books)
            if (book->name.compare(arg.AsString(), Qt::CaseInsensitive) == 0) return Book(book);
        throw EOleSysError(hresult::kBadIndex);
    }
    const int32_t index = ArgToInt(arg);
    if (index < 1 || static_cast<size_t>(index) > books.size()) throw EOleSysError(hresult::kBadIndex);
    return Book(books[static_cast<size_t>(index - 1)]);
}

DispatchRef WorkbooksObject::Book(std::shared_ptr<BookState> book) const
{
    return std::make_shared<WorkbookObject>(app_, std::move(book));
}
