#include "WorkbookObject.h"

#include "SpreadsheetError.h"
#include "WorkbookFiles.h"
#include "WorksheetsObject.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"

#include <QFileInfo>

namespace {
enum Member : int32_t { kWorksheets = 1, kSaveAs, kClose, kName };

// Built at start-up, not on first use: every late-bound call looks a name up here.
const DispatchTable kMembers{{"Worksheets", kWorksheets}, {"SaveAs", kSaveAs}, {"Close", kClose}, {"Name", kName}};

const DispatchTable& Members() { return kMembers; }
}  // namespace

int32_t WorkbookObject::GetIDOfName(std::string_view name) { return Members().IdOf(name); }

Variant WorkbookObject::Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args)
{
    return Guarded([&]() -> Variant {
        OpenModel(*book_);
        RefusePut(kind);
        switch (dispId) {
        case kWorksheets: RequireArgCount(args, 0); return DispatchRef(std::make_shared<WorksheetsObject>(book_));
        case kSaveAs:
            // The further arguments (format, passwords, ...) are not used: the name decides.
            RequireArgCount(args, 1, 12);
            SaveAs(ArgToText(args[0]));
            return {};
        case kClose:
            RequireArgCount(args, 0, 3);
            app_->CloseBook(book_);
            return {};
        case kName: RequireArgCount(args, 0); return book_->name;
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}

void WorkbookObject::SaveAs(const QString& path)
{
    if (path.isEmpty()) RaiseRefusal(QStringLiteral("SaveAs needs a file name"));
    try {
        WriteWorkbook(*book_->model, path, app_->whileBusy);
    } catch (const SpreadsheetError& e) {
        RaiseRefusal(e.Message());
    }
    book_->name = QFileInfo(path).fileName();
}
