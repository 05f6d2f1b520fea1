#pragma once

#include "Cell.h"
#include "PageArena.h"
#include "Worksheet.h"

#include <cstdint>
#include <vector>

// Walks the cells that a file stores, row by row and left to right within a row. A worksheet
// keeps its cells column by column; both file formats want them by row. One cursor per column
// takes the cells in turn. A sheet at least half full is walked by asking every column in
// every row; a sparser one first gets, by one counting pass, every row's stored columns in
// ascending order (2 bytes per cell and 4 per row, no copy of the cells). Either way the walk
// is linear in the cells and rows, however wide the sheet.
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
    // A sheet has at most 16,384 columns: a column number fits in 16 bits.
    static_assert(kXlsxLimits.columns <= 65536 && kBiff8Limits.columns <= 65536);

    bool NextDenseRow();
    bool NextSparseRow();

    const Worksheet& sheet_;
    uint32_t rows_ = 0;  // the sheet's used rows
    bool dense_ = false;
    PageArena arena_;  // the slots take 2 bytes a cell: megabytes for a big grid
    std::vector<uint32_t, ArenaAllocator<uint32_t>>
        rowStart_;  // per row: its first slot in columns_; one more at the end
    std::vector<uint16_t, ArenaAllocator<uint16_t>> columns_;  // the stored cells' columns, by row, then column
    // Per column: its next entry and the end of its entries, side by side, so that a row's
    // walk reads one small array in order besides the entries themselves.
    struct Cursor {
        const Worksheet::Entry* next;
        const Worksheet::Entry* end;
    };
    std::vector<Cursor> cursors_;
    uint32_t nextRow_ = 0;  // the first row not yet visited
    uint32_t row_ = 0;
    std::vector<Item> cells_;
};

// True when a file stores this cell (a cell with an empty text is left out).
bool IsStoredCell(const Worksheet& sheet, const Cell& cell);
