#include "RangeObject.h"

#include "CellValue.h"
#include "ColumnAutoFit.h"
#include "CurrentRegion.h"
#include "PooledAllocator.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"

#include <algorithm>
#include <span>

namespace {
enum Member : int32_t {
    kValue = 1,
    kCurrentRegion,
    kCells,
    kItem,
    kColumns,
    kAutoFit,
    kAddress,
    kRow,
    kColumn,
    kCount,
    kColumnWidth,
    kHasFormula
};

// Built at start-up, not on first use: every late-bound call looks a name up here.
const DispatchTable kMembers{
    {"Value", kValue},
    {"CurrentRegion", kCurrentRegion},
    {"Cells", kCells},
    {"Item", kItem},
    {"Columns", kColumns},
    {"AutoFit", kAutoFit},
    {"Address", kAddress},
    {"Row", kRow},
    {"Column", kColumn},
    {"Count", kCount},
    {"ColumnWidth", kColumnWidth},
    {"HasFormula", kHasFormula},
};

const DispatchTable& Members() { return kMembers; }

// The most cells that one "Value" get or put of a whole range may touch (an array of 4 Mi
// values is about 150 MB).
constexpr uint64_t kMaxValueCells = uint64_t{1} << 22;

uint64_t CellCount(const CellRect& rect) { return uint64_t{rect.rows} * rect.columns; }

void CheckValueSize(const CellRect& rect)
{
    if (CellCount(rect) > kMaxValueCells)
        RaiseRefusal(
            QStringLiteral("The range %1 holds too many cells to take its value at once").arg(A1Address(rect)));
}

// The same kind and the same stored bytes: numbers compare bit for bit, so 0 and -0 stay apart.
// Cells that differ only in bytes their kind leaves unused count as different, which costs a
// value in the table and nothing else.
bool SameCell(const Cell& a, const Cell& b) { return a.kind == b.kind && a.bits == b.bits; }
}  // namespace

QString OutsideSheetText(const Worksheet& sheet, int64_t row, int64_t column)
{
    return QStringLiteral("Row %1, column %2 lies outside worksheet \"%3\", which has %4 rows and %5 columns")
        .arg(row)
        .arg(column)
        .arg(sheet.Name())
        .arg(sheet.Limits().rows)
        .arg(sheet.Limits().columns);
}

DispatchRef RangeObject::Make(std::shared_ptr<BookState> book, Worksheet* sheet, CellRect rect, RangeShape shape)
{
    return std::allocate_shared<RangeObject>(PooledAllocator<RangeObject>{}, std::move(book), sheet, rect, shape);
}

int32_t RangeObject::GetIDOfName(std::string_view name) { return Members().IdOf(name); }

void RangeObject::CheckOpen() const
{
    if (!book_->model) RaiseDisconnected();
}

Variant RangeObject::Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args)
{
    return Guarded([&]() -> Variant {
        CheckOpen();
        if (dispId == kValue && kind == InvokeKind::PropertyPut) {
            RequireArgCount(args, 1);
            PutValue(args.back());
            return {};
        }
        RefusePut(kind);
        switch (dispId) {
        case kValue: RequireArgCount(args, 0, 1); return Value();
        case kCurrentRegion:
            RequireArgCount(args, 0);
            return Derived(CurrentRegion(*sheet_, rect_.row, rect_.column), RangeShape::Cells);
        case kCells: RequireArgCount(args, 0); return Derived(rect_, RangeShape::Cells);
        case kColumns: RequireArgCount(args, 0); return Derived(rect_, RangeShape::Columns);
        case kItem: return Item(args);
        case kAutoFit: RequireArgCount(args, 0); return AutoFit();
        case kAddress: RequireArgCount(args, 0, 5); return A1Address(rect_);
        case kRow: RequireArgCount(args, 0); return static_cast<int32_t>(rect_.row + 1);
        case kColumn: RequireArgCount(args, 0); return static_cast<int32_t>(rect_.column + 1);
        case kCount: RequireArgCount(args, 0); return Count();
        case kColumnWidth:
            RequireArgCount(args, 0);
            return sheet_->ColumnWidth(rect_.column).value_or(kDefaultColumnWidth);
        case kHasFormula: RequireArgCount(args, 0); return HasFormula();
        }
        throw EOleSysError(hresult::kMemberNotFound);
    });
}

Variant RangeObject::Value() const
{
    if (rect_.IsSingleCell()) return CellToVariant(*sheet_, sheet_->At(rect_.row, rect_.column));
    CheckValueSize(rect_);
    // Every value is held once in the array's table, and each cell takes its place there: a text
    // by its index in the workbook's texts, any other value when it equals the cell before it
    // in the row (a default repeated in every column). The table of texts' places is worth its
    // room only when the range has at least as many cells as the workbook has texts; without it
    // each text cell gets a place of its own.
    constexpr uint32_t kNoPlace = UINT32_MAX;
    const uint32_t textCount = sheet_->Strings().Size();
    std::vector<uint32_t> textPlaces(CellCount(rect_) >= textCount ? textCount : 0, kNoPlace);
    std::vector<Variant> values(1);                 // place 0: an empty cell
    VariantArray::Places places(CellCount(rect_));  // place 0 for every cell that holds nothing
    const auto placeOf = [&](Cell cell) -> uint32_t {
        if (cell.kind == CellKind::Text && cell.text < textPlaces.size()) {
            uint32_t& place = textPlaces[cell.text];
            if (place == kNoPlace) {
                place = static_cast<uint32_t>(values.size());
                values.emplace_back(sheet_->TextOf(cell).toString());
            }
            return place;
        }
        values.push_back(CellToVariant(*sheet_, cell));
        return static_cast<uint32_t>(values.size() - 1);
    };
    if (const RowBlock* block = sheet_->CellsByRow()) {
        // Row by row, as the sheet keeps its cells: read and written in one sweep each, the
        // cell before in the row beside. Cells beyond the block are empty.
        const auto rowEnd = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{rect_.row} + rect_.rows, block->Rows()));
        const auto columnEnd =
            static_cast<uint32_t>(std::min<uint64_t>(uint64_t{rect_.column} + rect_.columns, block->Columns()));
        // The cell before and its place are kept at hand: a place written could be a cell's text
        // index for all the compiler knows, and every cell would be read again.
        const uint32_t firstColumn = rect_.column;
        for (uint32_t row = rect_.row; row < rowEnd; ++row) {
            const std::span<const Cell> cells = block->Row(row);
            uint32_t* place = places.data() + size_t{row - rect_.row} * rect_.columns;
            Cell left;  // Empty: the first column has no cell before it in the range
            uint32_t leftPlace = 0;
            for (uint32_t column = firstColumn; column < columnEnd; ++column, ++place) {
                const Cell cell = cells[column];
                if (cell.kind != CellKind::Empty) {
                    leftPlace = SameCell(cell, left) ? leftPlace : placeOf(cell);
                    *place = leftPlace;
                }
                left = cell;
            }
        }
    } else {
        // Column by column, as the sheet keeps its cells: each column's cells are read in one
        // sweep, and only the places of the range's rows are written out of order, a few lines
        // of the processor's cache that the next columns write too. A sparse sheet costs what
        // it holds. The column before is walked beside, for the cell before in the row.
        const auto rowsOf = [this](uint32_t c) {
            const auto entries = sheet_->ColumnEntries(rect_.column + c);
            const auto below = [](const Worksheet::Entry& e, uint32_t row) { return e.row < row; };
            return std::span(std::lower_bound(entries.begin(), entries.end(), rect_.row, below),
                             std::lower_bound(entries.begin(), entries.end(), rect_.row + rect_.rows, below));
        };
        std::span<const Worksheet::Entry> previous;
        for (uint32_t c = 0; c < rect_.columns; ++c) {
            const std::span<const Worksheet::Entry> cells = rowsOf(c);
            auto left = previous.begin();
            for (const Worksheet::Entry& entry : cells) {
                while (left != previous.end() && left->row < entry.row) ++left;
                const size_t at = size_t{entry.row - rect_.row} * rect_.columns + c;
                if (left != previous.end() && left->row == entry.row && SameCell(entry.cell, left->cell))
                    places[at] = places[at - 1];
                else
                    places[at] = placeOf(entry.cell);
            }
            previous = cells;
        }
    }
    return Variant(std::make_shared<const VariantArray>(static_cast<int>(rect_.rows), static_cast<int>(rect_.columns),
                                                        std::move(values), std::move(places)));
}

void RangeObject::PutValue(const Variant& value)
{
    if (rect_.IsSingleCell()) {
        StoreValue(*sheet_, rect_.row, rect_.column, value);
        return;
    }
    CheckValueSize(rect_);
    if (value.Type() == VarType::Array) {
        // Cell by cell from the array; cells beyond it get #N/A, as the spreadsheet does.
        const VariantArray& array = value.AsArray();
        for (int r = 1; r <= array.Rows(); ++r)
            for (int c = 1; c <= array.Columns(); ++c)
                if (!IsStorable(array.At(r, c))) throw EOleSysError(hresult::kTypeMismatch);
        const Variant notAvailable(Variant::ErrorCode{ErrorScode(CellError::NA)});
        for (uint32_t r = 0; r < rect_.rows; ++r)
            for (uint32_t c = 0; c < rect_.columns; ++c) {
                const bool inside =
                    r < static_cast<uint32_t>(array.Rows()) && c < static_cast<uint32_t>(array.Columns());
                StoreValue(*sheet_, rect_.row + r, rect_.column + c,
                           inside ? array.At(static_cast<int>(r + 1), static_cast<int>(c + 1)) : notAvailable);
            }
        return;
    }
    if (!IsStorable(value)) throw EOleSysError(hresult::kTypeMismatch);
    for (uint32_t c = 0; c < rect_.columns; ++c)
        for (uint32_t r = 0; r < rect_.rows; ++r) StoreValue(*sheet_, rect_.row + r, rect_.column + c, value);
}

Variant RangeObject::Item(std::span<const Variant> args) const
{
    RequireArgCount(args, 1, 2);
    if (args.size() == 2) {
        int64_t column = 0;
        if (args[1].Type() == VarType::String) {
            const auto letters = ColumnFromLetters(args[1].AsString());
            if (!letters) RaiseRefusal(QStringLiteral("\"%1\" is not a column name").arg(args[1].AsString()));
            column = int64_t{*letters} - rect_.column + 1;
        } else {
            column = ArgToInt(args[1]);
        }
        return CellAt(ArgToInt(args[0]), column);
    }
    if (shape_ == RangeShape::Columns) {
        if (args[0].Type() == VarType::String) {
            const auto letters = ColumnFromLetters(args[0].AsString());
            if (!letters) RaiseRefusal(QStringLiteral("\"%1\" is not a column name").arg(args[0].AsString()));
            return ColumnAt(int64_t{*letters} + 1);
        }
        return ColumnAt(ArgToInt(args[0]));
    }
    // One index runs through the range row by row.
    const int64_t index = int64_t{ArgToInt(args[0])} - 1;
    if (index < 0)
        RaiseRefusal(QStringLiteral("Item %1 lies outside the range %2").arg(index + 1).arg(A1Address(rect_)));
    return CellAt(index / rect_.columns + 1, index % rect_.columns + 1);
}

Variant RangeObject::CellAt(int64_t row, int64_t column) const
{
    const int64_t absRow = int64_t{rect_.row} + row - 1;
    const int64_t absColumn = int64_t{rect_.column} + column - 1;
    const SheetLimits limits = sheet_->Limits();
    if (absRow < 0 || absColumn < 0 || absRow >= limits.rows || absColumn >= limits.columns)
        RaiseRefusal(OutsideSheetText(*sheet_, absRow + 1, absColumn + 1));
    const CellRect rect{static_cast<uint32_t>(absRow), static_cast<uint32_t>(absColumn), 1, 1};
    // Held by lastCell_ alone, the range cannot be seen by anyone, so it can be moved: no weak
    // reference to a range is ever made, so no other owner can appear meanwhile.
    if (lastCell_ && lastCell_.use_count() == 1) {
        lastCell_->rect_ = rect;
        return DispatchRef(lastCell_);
    }
    lastCell_ = std::static_pointer_cast<RangeObject>(Derived(rect, RangeShape::Cells));
    return DispatchRef(lastCell_);
}

Variant RangeObject::ColumnAt(int64_t column) const
{
    const int64_t absColumn = int64_t{rect_.column} + column - 1;
    if (absColumn < 0 || absColumn >= sheet_->Limits().columns)
        RaiseRefusal(OutsideSheetText(*sheet_, int64_t{rect_.row} + 1, absColumn + 1));
    return Derived(CellRect{rect_.row, static_cast<uint32_t>(absColumn), rect_.rows, 1}, RangeShape::Columns);
}

Variant RangeObject::AutoFit()
{
    if (shape_ != RangeShape::Columns)
        RaiseRefusal(QStringLiteral("AutoFit applies to whole columns; %1 is a range of cells").arg(A1Address(rect_)));
    AutoFitColumns(*sheet_, rect_);
    return true;
}

Variant RangeObject::HasFormula() const
{
    // The only formulas a workbook here holds are those whose result its file did not hold.
    if (!sheet_->MayHoldFormulas()) return false;
    uint64_t formulas = 0;
    for (uint32_t c = 0; c < rect_.columns; ++c) {
        const auto entries = sheet_->ColumnEntries(rect_.column + c);
        auto entry = std::lower_bound(entries.begin(), entries.end(), rect_.row,
                                      [](const Worksheet::Entry& e, uint32_t row) { return e.row < row; });
        for (; entry != entries.end() && entry->row < rect_.row + rect_.rows; ++entry)
            formulas += entry->cell.kind == CellKind::FormulaWithoutResult;
    }
    if (formulas == 0) return false;
    if (formulas == CellCount(rect_)) return true;
    return {};  // some cells: the spreadsheet's Null
}

Variant RangeObject::Count() const
{
    const uint64_t count = shape_ == RangeShape::Columns ? rect_.columns : CellCount(rect_);
    if (count > static_cast<uint64_t>(INT32_MAX)) RaiseRefusal(QStringLiteral("Overflow"));
    return static_cast<int32_t>(count);
}
