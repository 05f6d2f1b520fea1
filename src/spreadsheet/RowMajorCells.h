#pragma once

#include "Cell.h"
#include "Worksheet.h"

#include <cstdint>
#include <queue>
#include <vector>

// Walks the cells that a file stores, row by row and left to right within a row. A worksheet
// keeps its cells column by column; both file formats want them by row, so this keeps one
// cursor per column and always takes the lowest (row, column) next.
// Text cells whose text is empty are skipped: the spreadsheet shows them as empty cells and
// the files leave them out.
class RowMajorCells {
public:
    explicit RowMajorCells(const Worksheet& sheet);

    struct Item {
        uint32_t column;
        Cell cell;
    };

    // Moves to the next row that holds a stored cell; false when there is none.
    bool NextRow();
    uint32_t Row() const { return row_; }
    const std::vector<Item>& Cells() const { return cells_; }  // columns ascending

private:
    struct Position {
        uint32_t row;
        uint32_t column;
        bool operator>(const Position& other) const {
            return row != other.row ? row > other.row : column > other.column;
        }
    };
    void Advance(uint32_t column);  // pushes the column's next stored cell, if any

    const Worksheet& sheet_;
    std::vector<size_t> next_;  // per column: index of its next entry
    std::priority_queue<Position, std::vector<Position>, std::greater<Position>> heads_;
    uint32_t row_ = 0;
    std::vector<Item> cells_;
};

// True when a file stores this cell (a cell with an empty text is left out).
bool IsStoredCell(const Worksheet& sheet, const Cell& cell);
