/*
 * Grows four inclusive bounds outward from one cell, probing the line just beyond each side
 * through two helpers. Columns are probed by binary search in their entries, rows by asking the
 * sheet cell by cell. The sheet is only read.
 */
#include "CurrentRegion.h"

#include <algorithm>

namespace {
// Whether column holds a filled cell in the rows first..last.
bool ColumnHasCell(const Worksheet& sheet, uint32_t column, uint32_t first, uint32_t last)
{
    const auto& entries = sheet.ColumnEntries(column);
    // The search needs the entries in ascending row order; it lands on the first one at or below
    // `first`, so a single comparison with `last` settles the answer.
    auto it = std::lower_bound(entries.begin(), entries.end(), first,
                               [](const Worksheet::Entry& e, uint32_t r) { return e.row < r; });
    return it != entries.end() && it->row <= last;
}

// Whether row holds a filled cell in the columns first..last.
bool RowHasCell(const Worksheet& sheet, uint32_t row, uint32_t first, uint32_t last)
{
    const uint32_t used = sheet.UsedColumns();
    for (uint32_t column = first; column <= last && column < used; ++column)
        if (sheet.At(row, column).kind != CellKind::Empty) return true;
    return false;
}
}  // namespace

CellRect CurrentRegion(const Worksheet& sheet, uint32_t row, uint32_t column)
{
    const SheetLimits limits = sheet.Limits();
    uint32_t top = row, bottom = row, left = column, right = column;  // inclusive
    // The rows and columns just outside the rectangle, corners included.
    auto outerLeft = [&] { return left > 0 ? left - 1 : 0; };
    auto outerRight = [&] { return right + 1 < limits.columns ? right + 1 : right; };
    auto outerTop = [&] { return top > 0 ? top - 1 : 0; };
    auto outerBottom = [&] { return bottom + 1 < limits.rows ? bottom + 1 : bottom; };

    bool grew = true;
    // Growth on one side lengthens the lines probed on the others, so passes repeat until one adds
    // nothing. With A1 and B2 filled, starting at A1, column B is probed over rows 0 to 1 and
    // joins because of B2; then row 1 joins, giving A1:B2.
    while (grew) {
        grew = false;
        while (right + 1 < limits.columns && ColumnHasCell(sheet, right + 1, outerTop(), outerBottom())) {
            ++right;
            grew = true;
        }
        while (left > 0 && ColumnHasCell(sheet, left - 1, outerTop(), outerBottom())) {
            --left;
            grew = true;
        }
        while (bottom + 1 < limits.rows && RowHasCell(sheet, bottom + 1, outerLeft(), outerRight())) {
            ++bottom;
            grew = true;
        }
        while (top > 0 && RowHasCell(sheet, top - 1, outerLeft(), outerRight())) {
            --top;
            grew = true;
        }
    }
    return CellRect{top, left, bottom - top + 1, right - left + 1};
}
