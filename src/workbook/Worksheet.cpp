#include "Worksheet.h"

#include <algorithm>

namespace {
template <class Entries>
auto FindRow(Entries& entries, uint32_t row)
{
    // Gives the first entry at or after the row, which is also where a missing row would be
    // inserted, so callers still compare the row.
    return std::lower_bound(entries.begin(), entries.end(), row,
                            [](const Worksheet::Entry& e, uint32_t r) { return e.row < r; });
}
}  // namespace

Worksheet::Worksheet(QString name, SheetLimits limits, SharedStrings& strings)
    : name_(std::move(name)), limits_(limits), strings_(strings), arena_(std::make_unique<PageArena>())
{}

Cell Worksheet::At(uint32_t row, uint32_t column) const
{
    if (rowBlock_) return rowBlock_->Holds(row, column) ? rowBlock_->At(row, column) : Cell{};
    if (column >= columns_.size()) return {};
    const auto& entries = columns_[column];
    // Cells are written in row order most of the time: try the last one first.
    if (!entries.empty() && entries.back().row == row) return entries.back().cell;
    auto it =
        std::lower_bound(entries.begin(), entries.end(), row, [](const Entry& e, uint32_t r) { return e.row < r; });
    if (it != entries.end() && it->row == row) return it->cell;
    return {};
}

void Worksheet::SetInPlace(uint32_t row, uint32_t column, Cell cell)
{
    if (cell.kind == CellKind::Empty) {
        if (column >= columns_.size()) return;
        auto& entries = columns_[column];
        auto it = FindRow(entries, row);
        if (it != entries.end() && it->row == row) entries.erase(it);
        while (!columns_.empty() && columns_.back().empty()) columns_.pop_back();
        return;
    }
    if (column >= columns_.size()) columns_.resize(column + 1, NewColumn());
    auto& entries = columns_[column];
    if (entries.empty() || entries.back().row < row) {
        // A new column usually gets as many cells as the one before it (a grid is written
        // column by column), or as the rows a reader expects: room for them at once spares the
        // regrowth and its slack.
        const size_t expected = column < expectedColumns_ ? expectedRows_ : 0;
        if (entries.capacity() == 0)
            entries.reserve(std::max<size_t>(expected, column > 0 ? columns_[column - 1].size() : 0));
        // A full column of a sheet read row by row: every column grows at once, so the blocks
        // that doubling leaves behind would serve no other column, as much again as the cells.
        else if (entries.size() == entries.capacity() && expected > entries.size())
            entries.reserve(expected);
        entries.push_back({row, cell});
        return;
    }
    auto it = FindRow(entries, row);
    if (it != entries.end() && it->row == row)
        it->cell = cell;
    else
        entries.insert(it, {row, cell});
}

void Worksheet::ExpectBlock(uint64_t rows, uint64_t columns, uint64_t maxCells)
{
    constexpr uint64_t kMaxRoom = uint64_t{64} << 20;
    // The limits are tested first so that the products cannot overflow: at most 2^20 rows by 2^14
    // columns is 2^34 cells.
    const bool fits = rows <= limits_.rows && columns <= limits_.columns && rows * columns <= maxCells &&
                      rows * columns * sizeof(Entry) <= kMaxRoom;
    expectedRows_ = fits ? static_cast<uint32_t>(rows) : 0;
    expectedColumns_ = fits ? static_cast<uint32_t>(columns) : 0;
    // A block has to hold every cell of the sheet, so only a sheet without cells may start one.
    if (fits && rows > 0 && columns > 0 && columns_.empty() && !rowBlock_)
        rowBlock_ = std::make_unique<RowBlock>(expectedRows_, expectedColumns_);
}

void Worksheet::MoveRowBlockIntoColumns() const
{
    const RowBlock& block = *rowBlock_;
    // Built aside, so that a failure leaves the cells where they were.
    std::vector<Column> columns;
    columns.reserve(block.UsedColumns());
    for (uint32_t c = 0; c < block.UsedColumns(); ++c) {
        // Counted first, so that the column's room is reserved in one step.
        uint32_t count = 0;
        for (uint32_t r = 0; r < block.UsedRows(); ++r) count += block.At(r, c).kind != CellKind::Empty;
        Column entries{ArenaAllocator<Entry>(*arena_)};
        entries.reserve(count);
        for (uint32_t r = 0; r < block.UsedRows(); ++r)
            if (const Cell cell = block.At(r, c); cell.kind != CellKind::Empty) entries.push_back({r, cell});
        columns.push_back(std::move(entries));
    }
    // The swap itself cannot fail. The reset ends the block that CellsByRow may have handed out.
    columns_ = std::move(columns);
    rowBlock_.reset();
}

uint32_t Worksheet::UsedRows() const
{
    if (rowBlock_) return rowBlock_->UsedRows();
    uint32_t rows = 0;
    // Entries are sorted, so the last one has the column's highest row; row 9 there gives 10.
    for (const auto& entries : columns_)
        if (!entries.empty()) rows = std::max(rows, entries.back().row + 1);
    return rows;
}

std::optional<double> Worksheet::ColumnWidth(uint32_t column) const
{
    return column < widths_.size() ? widths_[column] : std::nullopt;
}

void Worksheet::SetColumnWidth(uint32_t column, double width)
{
    // Columns skipped over get no width: setting column 3 first leaves 0 to 2 at the default.
    if (column >= widths_.size()) widths_.resize(column + 1);
    widths_[column] = width;
}
