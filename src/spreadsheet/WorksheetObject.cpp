/*
 * Answers late-bound calls on one worksheet, which it knows by its workbook and its place there.
 * Invoke looks the sheet up anew on every call, after OpenModel has given the model, and then
 * makes a range object over a rectangle counted from 0, or reads or changes the name. Reference
 * texts are parsed and held against the sheet's limits before a range is made from them.
 */
#include "WorksheetObject.h"

#include "RangeObject.h"
#include "WorkbookWriteChecks.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"

#include <algorithm>

namespace {
enum Member : int32_t { kRange = 1, kCells, kColumns, kName, kUsedRange };

// Built at start-up, not on first use: every late-bound call looks a name up here.
const DispatchTable kMembers{
    {"Range", kRange}, {"Cells", kCells}, {"Columns", kColumns}, {"Name", kName}, {"UsedRange", kUsedRange}};

const DispatchTable& Members() { return kMembers; }

CellRect ReferenceArg(const Worksheet& sheet, const Variant& arg)
{
    const QString text = ArgToText(arg);
    const auto rect = ParseA1Reference(text);
    if (!rect) RaiseRefusal(QStringLiteral("\"%1\" is not a cell reference").arg(text));
    // LastRow and LastColumn count from 0 while the limits are sizes: with 65536 rows, a last row
    // of 65535 passes and 65536 is refused, which the message reports as row 65537.
    if (rect->LastRow() >= sheet.Limits().rows || rect->LastColumn() >= sheet.Limits().columns)
        RaiseRefusal(OutsideSheetText(sheet, static_cast<int64_t>(rect->LastRow()) + 1,
                                      static_cast<int64_t>(rect->LastColumn()) + 1));
    return *rect;
}

// Every cell of the sheet.
CellRect WholeSheet(const Worksheet& sheet) { return CellRect{0, 0, sheet.Limits().rows, sheet.Limits().columns}; }

// From A1 to the last row and the last column that hold a filled cell; A1 alone on an empty
// sheet.
CellRect UsedRect(const Worksheet& sheet)
{
    const uint32_t rows = sheet.UsedRows();
    const uint32_t columns = sheet.UsedColumns();
    if (rows == 0 || columns == 0) return CellRect{0, 0, 1, 1};
    return CellRect{0, 0, rows, columns};
}
}  // namespace

int32_t WorksheetObject::GetIDOfName(std::string_view name) { return Members().IdOf(name); }

Variant WorksheetObject::Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args)
{
    return Guarded([&]() -> Variant {
        WorkbookModel& model = OpenModel(*book_);
        Worksheet& sheet = model.Sheet(index_);
        // Name is the one member that accepts a put, so it is handled before RefusePut sees the
        // call.
        if (dispId == kName && kind == InvokeKind::PropertyPut) {
            RequireArgCount(args, 1);
            Rename(model, ArgToText(args.back()));
            return {};
        }
        RefusePut(kind);
        switch (dispId) {
        case kRange: return Range(sheet, args);
        case kCells: RequireArgCount(args, 0); return Cells(sheet);
        case kColumns:
            RequireArgCount(args, 0);
            return RangeObject::Make(book_, &sheet, WholeSheet(sheet), RangeShape::Columns);
        case kName: RequireArgCount(args, 0); return sheet.Name();
        case kUsedRange:
            RequireArgCount(args, 0);
            return RangeObject::Make(book_, &sheet, UsedRect(sheet), RangeShape::Cells);
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}

Variant WorksheetObject::Cells(Worksheet& sheet)
{
    // The kept range was made for one particular Worksheet pointer, so it is given again only
    // while the lookup yields that same address; otherwise a new range replaces it.
    if (!cells_ || cellsSheet_ != &sheet) {
        cells_ = RangeObject::Make(book_, &sheet, WholeSheet(sheet), RangeShape::Cells);
        cellsSheet_ = &sheet;
    }
    return cells_;
}

void WorksheetObject::Rename(WorkbookModel& model, const QString& name) const
{
    if (!IsValidSheetName(name))
        RaiseRefusal(QStringLiteral("\"%1\" cannot name a worksheet: a name has 1 to 31 characters, none of them "
                                    "[]:*?/\\, and does not begin or end with an apostrophe")
                         .arg(name));
    // Names that differ only in case count as the same. The sheet's own place is passed over, so
    // that "data" can be renamed to "Data".
    for (size_t i = 0; i < model.SheetCount(); ++i)
        if (i != index_ && model.Sheet(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            RaiseRefusal(QStringLiteral("The name \"%1\" is already taken by another worksheet").arg(name));
    model.Sheet(index_).SetName(name);
}

Variant WorksheetObject::Range(Worksheet& sheet, std::span<const Variant> args) const
{
    RequireArgCount(args, 1, 2);
    CellRect rect = ReferenceArg(sheet, args[0]);
    if (args.size() == 2) {
        // Range(corner, corner): the rectangle that spans both.
        const CellRect other = ReferenceArg(sheet, args[1]);
        // Each argument may itself be a rectangle, and the two may come in either order: "D4" and
        // "A1:B2" give top 0, left 0, bottom 3 and right 3. Both ends belong to the range, hence
        // the + 1 below: 4 rows by 4 columns.
        const uint32_t top = std::min(rect.row, other.row);
        const uint32_t left = std::min(rect.column, other.column);
        const auto bottom = std::max(rect.LastRow(), other.LastRow());
        const auto right = std::max(rect.LastColumn(), other.LastColumn());
        rect = CellRect{top, left, static_cast<uint32_t>(bottom - top + 1), static_cast<uint32_t>(right - left + 1)};
    }
    return RangeObject::Make(book_, &sheet, rect, RangeShape::Cells);
}
