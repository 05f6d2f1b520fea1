/*
 * Sets column widths from the longest displayed text within a rectangle's rows, capped at
 * kMaxColumnWidth.
 */
#include "ColumnAutoFit.h"

#include "CellValue.h"

#include <algorithm>

namespace {
// The cell's margins, about five pixels at seven pixels per '0'.
constexpr double kPadding = 0.71;
}  // namespace

double FittedWidth(qsizetype characters)
{
    // Ten characters give 10.71, unless the maximum is lower.
    return std::min(kMaxColumnWidth, static_cast<double>(characters) + kPadding);
}

void AutoFitColumns(Worksheet& sheet, const CellRect& rect)
{
    const uint64_t end = std::min<uint64_t>(rect.LastColumn() + 1, sheet.UsedColumns());
    for (uint64_t c = rect.column; c < end; ++c) {
        const auto column = static_cast<uint32_t>(c);
        qsizetype longest = 0;
        bool filled = false;
        for (const Worksheet::Entry& entry : sheet.ColumnEntries(column)) {
            if (entry.row < rect.row) continue;
            // Entries come in ascending row order, so no later one can lie inside.
            if (entry.row > rect.LastRow()) break;
            filled = true;
            longest = std::max(longest, DisplayText(sheet, entry.cell).size());
        }
        // A column with no entries in these rows keeps its width.
        if (filled) sheet.SetColumnWidth(column, FittedWidth(longest));
    }
}
