#include "WorkbookObject.h"

#include "WorkbookFiles.h"
#include "WorksheetsObject.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"
#include "automation/XlFileFormat.h"

#include <QFileInfo>

namespace {
enum Member : int32_t { kWorksheets = 1, kSaveAs, kClose, kName, kFileFormat };

// Built at start-up, not on first use: every late-bound call looks a name up here.
const DispatchTable kMembers{
    {"Worksheets", kWorksheets}, {"SaveAs", kSaveAs}, {"Close", kClose}, {"Name", kName}, {"FileFormat", kFileFormat}};

const DispatchTable& Members() { return kMembers; }

// The spreadsheet's number for a kind of file. Only the three kinds a workbook is read from
// or written as reach here.
int32_t FileFormatOf(WorkbookFileKind kind)
{
    switch (kind) {
    case WorkbookFileKind::CompoundFile: return xl_file_format::kExcel8;
    case WorkbookFileKind::Text: return xl_file_format::kCsv;
    case WorkbookFileKind::ZipPackage:
    case WorkbookFileKind::NotAWorkbook: break;
    }
    return xl_file_format::kOpenXmlWorkbook;
}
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
        case kFileFormat: RequireArgCount(args, 0); return FileFormatOf(book_->kind);
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}

void WorkbookObject::SaveAs(const QString& path)
{
    if (path.isEmpty()) RaiseRefusal(QStringLiteral("SaveAs needs a file name"));
    // A writer's failure names the file; Guarded passes its text on as it is.
    book_->kind = WriteWorkbook(*book_->model, path, app_->whileBusy);
    book_->name = QFileInfo(path).fileName();
}
