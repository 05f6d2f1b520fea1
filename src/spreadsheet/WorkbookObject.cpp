#include "WorkbookObject.h"

#include "WorkbookFiles.h"
#include "WorksheetsObject.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"
#include "automation/XlFileFormat.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace {
enum Member : int32_t {
    kWorksheets = 1,
    kSaveAs,
    kClose,
    kName,
    kFileFormat,
    kChangedNumberCount,
    kChangedNumbers,
    kCheckNumbers
};

// Built at start-up, not on first use: every late-bound call looks a name up here.
const DispatchTable kMembers{{"Worksheets", kWorksheets},
                             {"SaveAs", kSaveAs},
                             {"Close", kClose},
                             {"Name", kName},
                             {"FileFormat", kFileFormat},
                             {"ChangedNumberCount", kChangedNumberCount},
                             {"ChangedNumbers", kChangedNumbers},
                             {"CheckNumbers", kCheckNumbers}};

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

// The named cells, one row each: sheet number, row, column, from 1.
Variant NamedCells(const ChangedNumbers& changed)
{
    const std::vector<ChangedNumbers::Place>& named = changed.Named();
    if (named.empty()) return {};
    auto cells = std::make_shared<VariantArray>(static_cast<int>(named.size()), 3);
    for (size_t i = 0; i < named.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        cells->At(row, 1) = static_cast<int32_t>(named[i].sheet + 1);
        cells->At(row, 2) = static_cast<int32_t>(named[i].row + 1);
        cells->At(row, 3) = static_cast<int32_t>(named[i].column + 1);
    }
    return Variant(std::shared_ptr<const VariantArray>(std::move(cells)));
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
        case kChangedNumberCount:
            RequireArgCount(args, 0);
            // More than 2^31 number cells cannot be held in memory.
            return static_cast<int32_t>(std::min<size_t>(book_->changedNumbers.Count(), INT32_MAX));
        case kChangedNumbers: RequireArgCount(args, 0); return NamedCells(book_->changedNumbers);
        case kCheckNumbers:
            RequireArgCount(args, 1);
            book_->changedNumbers = ChangedNumbersOfWriting(*book_->model, ArgToText(args[0]));
            return {};
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}

void WorkbookObject::SaveAs(const QString& path)
{
    if (path.isEmpty()) RaiseRefusal(QStringLiteral("SaveAs needs a file name"));
    // A writer's failure names the file; Guarded passes its text on as it is.
    SavedWorkbook saved = WriteWorkbook(*book_->model, path, app_->whileBusy);
    book_->kind = saved.kind;
    book_->changedNumbers = std::move(saved.changedNumbers);
    book_->name = QFileInfo(path).fileName();
}
