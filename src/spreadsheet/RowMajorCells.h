#pragma once

#include "Cell.h"
#include "Worksheet.h"

#include <cstdint>
#include <vector>

// Walks the cells that a file stores, row by row and left to right within a row. A worksheet
// keeps its cells column by column; both file formats want them by row. One counting pass
// over the sheet gives, for every row, its stored columns in ascending order (4 bytes per
// cell and per row, no copy of the cells), and one cursor per column takes the cells in turn:
// linear in the cells and rows, however wide the sheet.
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
    const Worksheet& sheet_;
    std::vector<uint32_t> rowStart_;  // per row: its first slot in columns_; one more at the end
    std::vector<uint32_t> columns_;   // the stored cells' columns, by row, then column
    std::vector<size_t> next_;        // per column: index of its next entry
    uint32_t nextRow_ = 0;            // the first row not yet visited
    uint32_t row_ = 0;
    std::vector<Item> cells_;
};

// True when a file stores this cell (a cell with an empty text is left out).
bool IsStoredCell(const Worksheet& sheet, const Cell& cell);
