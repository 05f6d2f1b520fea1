#pragma once

#include "Cell.h"
#include "PageArena.h"
#include "RowBlock.h"
#include "SharedStrings.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// How many rows and columns a sheet may hold.
struct SheetLimits {
    uint32_t rows;
    uint32_t columns;
};
constexpr SheetLimits kXlsxLimits{1048576, 16384};
constexpr SheetLimits kBiff8Limits{65536, 256};

// One worksheet: its cells, column by column (rows and columns counted from 0), and the
// column widths that AutoFit set. Storage grows with the cells written, never with the
// limits, so a sparse sheet read from a file stays small.
class Worksheet {
public:
    Worksheet(QString name, SheetLimits limits, SharedStrings& strings);

    const QString& Name() const { return name_; }
    void SetName(QString name) { name_ = std::move(name); }
    SheetLimits Limits() const { return limits_; }

    // The row and the column lie within the sheet's limits.
    Cell At(uint32_t row, uint32_t column) const;
    // An Empty cell clears. A cell after the last one of its column, where the column has room,
    // is appended inline: readers and writers put cells in row order, a million of them.
    void Set(uint32_t row, uint32_t column, Cell cell)
    {
        mayHoldFormulas_ |= cell.kind == CellKind::FormulaWithoutResult;
        if (rowBlock_) {
            if (cell.kind != CellKind::Empty && rowBlock_->Holds(row, column)) {
                rowBlock_->Put(row, column, cell);
                return;
            }
            MoveRowBlockIntoColumns();
        }
        if (cell.kind != CellKind::Empty && column < columns_.size()) {
            Column& entries = columns_[column];
            if (!entries.empty() && entries.back().row < row && entries.size() < entries.capacity()) {
                entries.push_back({row, cell});
                return;
            }
        }
        SetInPlace(row, column, cell);
    }
    // Puts `count` copies of the cell along the row from `column` on, every one within the
    // sheet's columns: a reader's field repeated across a row, put at once.
    void SetRun(uint32_t row, uint32_t column, uint32_t count, Cell cell)
    {
        if (rowBlock_ && count > 0 && cell.kind != CellKind::Empty && rowBlock_->Holds(row, column + count - 1)) {
            mayHoldFormulas_ |= cell.kind == CellKind::FormulaWithoutResult;
            rowBlock_->PutRun(row, column, count, cell);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) Set(row, column + i, cell);
    }
    // Drops every cell (a reader that starts the sheet again); the room they took is kept.
    void ClearCells()
    {
        rowBlock_.reset();
        columns_.clear();
    }
    // A reader that puts cells row by row, and can tell how many rows and columns the sheet
    // holds, says so before its first cell. Only a hint (a file may lie): taken when the block
    // needs at most 64 MB of entries and at most `maxCells` cells, the most that the bytes the
    // reader has can hold, so that the room taken stays proportional to the file. An empty
    // sheet then keeps the block's cells by row, as they come (a TAG file's row spans thousands
    // of columns, and putting each cell at the end of its column would miss the processor's
    // cache on every one), until a cell falls outside the block or is cleared, or the cells
    // are asked for by column: they then move into their columns, once. A sheet that holds
    // cells already gives each of the block's columns room for its rows with its first cell,
    // or, where the column holds cells, when they next fill it: a reader that could tell only
    // after the first row says so then.
    void ExpectBlock(uint64_t rows, uint64_t columns, uint64_t maxCells);
    // The cells by row, while the sheet keeps them so (they then are all there); nothing when
    // they are kept by column.
    const RowBlock* CellsByRow() const { return rowBlock_.get(); }
    void SetText(uint32_t row, uint32_t column, QStringView text)
    {
        Set(row, column, Cell::Text(strings_.Intern(text)));
    }
    QStringView TextOf(const Cell& cell) const { return strings_.At(cell.text); }
    const SharedStrings& Strings() const { return strings_; }

    // Whether a formula without its result was ever put: when not, the sheet holds none, and
    // asking a range of a million cells for one costs nothing.
    bool MayHoldFormulas() const { return mayHoldFormulas_; }

    // One past the last row and column that hold a non-empty cell (0, 0 for an empty sheet).
    uint32_t UsedRows() const;
    uint32_t UsedColumns() const
    {
        return rowBlock_ ? rowBlock_->UsedColumns() : static_cast<uint32_t>(columns_.size());
    }

    // The cells of one column that are not empty, in row order.
    struct Entry {
        uint32_t row;
        Cell cell;
    };
    std::span<const Entry> ColumnEntries(uint32_t column) const  // the writers ask for every cell
    {
        if (rowBlock_) MoveRowBlockIntoColumns();
        if (column >= columns_.size()) return {};
        return columns_[column];
    }

    // Column width in characters of the digit '0' (Excel's unit); nothing when the column keeps
    // the default width.
    std::optional<double> ColumnWidth(uint32_t column) const;
    void SetColumnWidth(uint32_t column, double width);
    uint32_t WidthColumns() const { return static_cast<uint32_t>(widths_.size()); }

private:
    void SetInPlace(uint32_t row, uint32_t column, Cell cell);
    // The same cells, kept by column from now on. Const: where the cells are kept is not what
    // the sheet holds.
    void MoveRowBlockIntoColumns() const;

    QString name_;
    SheetLimits limits_;
    SharedStrings& strings_;
    using Column = std::vector<Entry, ArenaAllocator<Entry>>;
    Column NewColumn() { return Column(ArenaAllocator<Entry>(*arena_)); }

    std::unique_ptr<PageArena> arena_;  // holds the columns' entries; goes after them
    // Either a row block holds every cell, and the columns none, or the columns hold them.
    mutable std::unique_ptr<RowBlock> rowBlock_;
    mutable std::vector<Column> columns_;  // trailing empty columns are not kept
    std::vector<std::optional<double>> widths_;
    uint32_t expectedRows_ = 0;
    uint32_t expectedColumns_ = 0;
    bool mayHoldFormulas_ = false;
};
