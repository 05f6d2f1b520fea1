#include "RowMajorCells.h"

#include <stdexcept>

bool IsStoredCell(const Worksheet& sheet, const Cell& cell)
{
    if (cell.kind == CellKind::Empty || cell.kind == CellKind::FormulaWithoutResult) return false;
    return cell.kind != CellKind::Text || !sheet.Strings().IsEmptyText(cell.text);
}

RowMajorCells::RowMajorCells(const Worksheet& sheet)
    : sheet_(sheet),
      rows_(sheet.UsedRows()),
      rowStart_(ArenaAllocator<uint32_t>(arena_)),
      columns_(ArenaAllocator<uint16_t>(arena_))
{
    uint64_t entries = 0;
    cursors_.reserve(sheet.UsedColumns());
    for (uint32_t column = 0; column < sheet.UsedColumns(); ++column) {
        const auto cells = sheet.ColumnEntries(column);
        cursors_.push_back({cells.data(), cells.data() + cells.size()});
        entries += cells.size();
    }
    dense_ = uint64_t{rows_} * sheet.UsedColumns() <= 2 * entries;
    if (dense_) return;

    // Count the stored cells of every row, then place each cell's column in its row's slots;
    // columns are visited in ascending order, so every row's slots come out ascending.
    rowStart_.assign(size_t{rows_} + 1, 0);
    size_t total = 0;
    for (uint32_t column = 0; column < sheet.UsedColumns(); ++column)
        for (const Worksheet::Entry& entry : sheet.ColumnEntries(column))
            if (IsStoredCell(sheet, entry.cell)) {
                ++rowStart_[entry.row + 1];
                ++total;
            }
    if (total > UINT32_MAX) throw std::length_error("RowMajorCells: too many cells");
    for (uint32_t r = 0; r < rows_; ++r) rowStart_[r + 1] += rowStart_[r];
    columns_.resize(total);
    // rowStart_[r] serves as row r's fill position, which leaves it at row r + 1's start;
    // shifting by one row afterwards restores the starts.
    for (uint32_t column = 0; column < sheet.UsedColumns(); ++column)
        for (const Worksheet::Entry& entry : sheet.ColumnEntries(column))
            if (IsStoredCell(sheet, entry.cell)) columns_[rowStart_[entry.row]++] = static_cast<uint16_t>(column);
    for (uint32_t r = rows_; r > 0; --r) rowStart_[r] = rowStart_[r - 1];
    rowStart_[0] = 0;
}

bool RowMajorCells::NextRow()
{
    cells_.clear();
    return dense_ ? NextDenseRow() : NextSparseRow();
}

bool RowMajorCells::NextDenseRow()
{
    // Each column's next entry lies in memory of its own, and a row visits every column: the
    // entry a few dozen columns on is fetched ahead, so that the processor does not wait for
    // each one in turn (a 10,000-column sheet's walk takes half the time).
    constexpr size_t kAhead = 64;
    const size_t columns = cursors_.size();
    while (cells_.empty() && nextRow_ < rows_) {
        row_ = nextRow_++;
        for (size_t column = 0; column < columns; ++column) {
            if (column + kAhead < columns) __builtin_prefetch(cursors_[column + kAhead].next);
            Cursor& cursor = cursors_[column];
            if (cursor.next != cursor.end && cursor.next->row == row_) {
                if (IsStoredCell(sheet_, cursor.next->cell))
                    cells_.push_back({static_cast<uint32_t>(column), cursor.next->cell});
                ++cursor.next;
            }
        }
    }
    return !cells_.empty();
}

bool RowMajorCells::NextSparseRow()
{
    while (nextRow_ < rows_ && rowStart_[nextRow_] == rowStart_[nextRow_ + 1]) ++nextRow_;
    if (nextRow_ >= rows_) return false;
    row_ = nextRow_++;
    for (uint32_t slot = rowStart_[row_]; slot < rowStart_[row_ + 1]; ++slot) {
        const uint32_t column = columns_[slot];
        const Worksheet::Entry*& next = cursors_[column].next;
        while (!IsStoredCell(sheet_, next->cell)) ++next;  // skipped when counted
        cells_.push_back({column, next->cell});
        ++next;
    }
    return true;
}
