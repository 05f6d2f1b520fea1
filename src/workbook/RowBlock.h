#pragma once

#include "Cell.h"
#include "platform/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <span>

// A rectangle of cells from A1, kept row by row, every position a cell (Empty where nothing
// was put): how a reader that puts cells row by row, and could tell the rows and columns
// beforehand, hands a sheet its cells. The block starts empty and untouched, so that room
// never written costs no memory.
class RowBlock {
    static_assert(CellKind::Empty == CellKind{0}, "a block of zeros holds Empty cells");

public:
    RowBlock(uint32_t rows, uint32_t columns)
        : rows_(rows),
          columns_(columns),
          storage_(size_t{rows} * columns * sizeof(Cell), PageBlockStart::Zeros),
          cells_(reinterpret_cast<Cell*>(storage_.Data()))
    {}

    uint32_t Rows() const { return rows_; }
    uint32_t Columns() const { return columns_; }
    bool Holds(uint32_t row, uint32_t column) const { return row < rows_ && column < columns_; }

    // The row's Columns() cells; the row lies within the block.
    std::span<const Cell> Row(uint32_t row) const { return {cells_ + size_t{row} * columns_, columns_}; }
    Cell At(uint32_t row, uint32_t column) const { return cells_[size_t{row} * columns_ + column]; }

    // Puts a cell that is not Empty at a position that the block holds.
    void Put(uint32_t row, uint32_t column, Cell cell)
    {
        cells_[size_t{row} * columns_ + column] = cell;
        usedRows_ = std::max(usedRows_, row + 1);
        usedColumns_ = std::max(usedColumns_, column + 1);
    }

    // Puts `count` (at least 1) copies of a cell that is not Empty along the row from `column`
    // on; the block holds them all.
    void PutRun(uint32_t row, uint32_t column, uint32_t count, Cell cell)
    {
        std::fill_n(cells_ + size_t{row} * columns_ + column, count, cell);
        usedRows_ = std::max(usedRows_, row + 1);
        usedColumns_ = std::max(usedColumns_, column + count);
    }

    // One past the last row and the last column that hold a cell (0, 0 when none does).
    uint32_t UsedRows() const { return usedRows_; }
    uint32_t UsedColumns() const { return usedColumns_; }

private:
    uint32_t rows_;
    uint32_t columns_;
    PageBlock storage_;  // zeros: an Empty cell's bytes
    Cell* cells_;
    uint32_t usedRows_ = 0;
    uint32_t usedColumns_ = 0;
};
