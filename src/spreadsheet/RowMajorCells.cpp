#include "RowMajorCells.h"

#include <stdexcept>

bool IsStoredCell(const Worksheet& sheet, const Cell& cell)
{
    if (cell.kind == CellKind::Empty) return false;
    return cell.kind != CellKind::Text || !sheet.Strings().IsEmptyText(cell.text);
}

RowMajorCells::RowMajorCells(const Worksheet& sheet) : sheet_(sheet), next_(sheet.UsedColumns(), 0)
{
    // Count the stored cells of every row, then place each cell's column in its row's slots;
    // columns are visited in ascending order, so every row's slots come out ascending.
    const uint32_t rows = sheet.UsedRows();
    rowStart_.assign(size_t{rows} + 1, 0);
    size_t total = 0;
    for (uint32_t column = 0; column < sheet.UsedColumns(); ++column)
        for (const Worksheet::Entry& entry : sheet.ColumnEntries(column))
            if (IsStoredCell(sheet, entry.cell)) {
                ++rowStart_[entry.row + 1];
                ++total;
            }
    if (total > UINT32_MAX) throw std::length_error("RowMajorCells: too many cells");
    for (uint32_t r = 0; r < rows; ++r) rowStart_[r + 1] += rowStart_[r];
    columns_.resize(total);
    // rowStart_[r] serves as row r's fill position, which leaves it at row r + 1's start;
    // shifting by one row afterwards restores the starts.
    for (uint32_t column = 0; column < sheet.UsedColumns(); ++column)
        for (const Worksheet::Entry& entry : sheet.ColumnEntries(column))
            if (IsStoredCell(sheet, entry.cell)) columns_[rowStart_[entry.row]++] = column;
    for (uint32_t r = rows; r > 0; --r) rowStart_[r] = rowStart_[r - 1];
    rowStart_[0] = 0;
}

bool RowMajorCells::NextRow()
{
    cells_.clear();
    const auto rows = static_cast<uint32_t>(rowStart_.size() - 1);
    while (nextRow_ < rows && rowStart_[nextRow_] == rowStart_[nextRow_ + 1]) ++nextRow_;
    if (nextRow_ >= rows) return false;
    row_ = nextRow_++;
    for (uint32_t slot = rowStart_[row_]; slot < rowStart_[row_ + 1]; ++slot) {
        const uint32_t column = columns_[slot];
        const auto& entries = sheet_.ColumnEntries(column);
        size_t& next = next_[column];
        while (!IsStoredCell(sheet_, entries[next].cell)) ++next;  // skipped when counted
        cells_.push_back({column, entries[next].cell});
        ++next;
    }
    return true;
}
