#include "ColumnAutoFit.h"

#include "CellText.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace {
// The cell's margins, about five pixels at seven pixels per '0'.
constexpr double kPadding = 0.71;
}  // namespace

double FittedWidth(qsizetype characters)
{
    return std::min(kMaxColumnWidth, static_cast<double>(characters) + kPadding);
}

namespace {
// The length of a cell's displayed text. A number's general form is costly to make and the
// same few numbers fill whole rows, so each number's length is worked out once per fit; a
// text's length is that of its shared string.
class DisplayLength {
public:
    explicit DisplayLength(const Worksheet& sheet) : sheet_(sheet) {}

    qsizetype Of(const Cell& cell)
    {
        switch (cell.kind) {
        case CellKind::Text: return sheet_.TextOf(cell).size();
        case CellKind::Number: {
            const uint64_t bits = std::bit_cast<uint64_t>(cell.number);
            if (const auto known = numbers_.find(bits); known != numbers_.end()) return known->second;
            const qsizetype size = DisplayText(sheet_, cell).size();
            if (numbers_.size() < kMaxKept) numbers_.emplace(bits, size);  // a sheet of distinct numbers stays small
            return size;
        }
        default: return DisplayText(sheet_, cell).size();
        }
    }

private:
    static constexpr size_t kMaxKept = 4096;
    const Worksheet& sheet_;
    std::unordered_map<uint64_t, qsizetype> numbers_;  // by the number's bits
};
}  // namespace

void AutoFitColumns(Worksheet& sheet, const CellRect& rect)
{
    DisplayLength length(sheet);
    const uint64_t end = std::min<uint64_t>(rect.LastColumn() + 1, sheet.UsedColumns());
    for (uint64_t c = rect.column; c < end; ++c) {
        const auto column = static_cast<uint32_t>(c);
        qsizetype longest = 0;
        bool filled = false;
        for (const Worksheet::Entry& entry : sheet.ColumnEntries(column)) {
            if (entry.row < rect.row) continue;
            if (entry.row > rect.LastRow()) break;
            filled = true;
            longest = std::max(longest, length.Of(entry.cell));
        }
        if (filled) sheet.SetColumnWidth(column, FittedWidth(longest));
    }
}
