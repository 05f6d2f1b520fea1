#include "RowMajorCells.h"

bool IsStoredCell(const Worksheet& sheet, const Cell& cell)
{
    if (cell.kind == CellKind::Empty) return false;
    return cell.kind != CellKind::Text || !sheet.TextOf(cell).isEmpty();
}

RowMajorCells::RowMajorCells(const Worksheet& sheet) : sheet_(sheet), next_(sheet.UsedColumns(), 0)
{
    for (uint32_t column = 0; column < sheet.UsedColumns(); ++column) Advance(column);
}

void RowMajorCells::Advance(uint32_t column)
{
    const auto& entries = sheet_.ColumnEntries(column);
    size_t& next = next_[column];
    while (next < entries.size() && !IsStoredCell(sheet_, entries[next].cell)) ++next;
    if (next < entries.size()) heads_.push({entries[next].row, column});
}

bool RowMajorCells::NextRow()
{
    cells_.clear();
    if (heads_.empty()) return false;
    row_ = heads_.top().row;
    while (!heads_.empty() && heads_.top().row == row_) {
        const uint32_t column = heads_.top().column;
        heads_.pop();
        cells_.push_back({column, sheet_.ColumnEntries(column)[next_[column]].cell});
        ++next_[column];
        Advance(column);
    }
    return true;
}
