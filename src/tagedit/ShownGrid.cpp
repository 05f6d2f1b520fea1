/*
 * Maps between the positions a view shows and the cells of the document, and only reads the
 * document: edits are returned for the caller to apply. Every way in goes through CellAt, which
 * adds the row offset and looks up the grid column among those shown. Copying builds a full
 * rectangle from scattered places, and pasting does the reverse from parsed text.
 */
#include "ShownGrid.h"

#include "TabSeparatedText.h"
#include "TagPattern.h"
#include "TypedCellValue.h"
#include "tagfile/CellNames.h"

#include <QSet>
#include <algorithm>
#include <climits>

namespace {
size_t Index(int i) { return static_cast<size_t>(i); }
}  // namespace

// The row count is taken once, here: the grid's rows less row 1, which holds the tag names, and 0
// for a grid without rows.
ShownGrid::ShownGrid(const TagGridDocument& document, std::vector<int> columns)
    : document_(document), columns_(std::move(columns)), rows_(std::max(0, document.Grid().Rows() - 1))
{}

GridCell ShownGrid::CellAt(ShownPosition position) const
{
    // Shown row 0 is grid row 2. The position must lie within Rows() and Columns(), as the column
    // is used as an index.
    return {position.row + 2, columns_[Index(position.column)]};
}

std::vector<GridCell> ShownGrid::ValueCells(const std::vector<ShownPosition>& selected,
                                            std::optional<ShownPosition> current) const
{
    std::vector<ShownPosition> places = selected;
    if (places.empty() && current) places.push_back(*current);
    std::vector<GridCell> cells;
    for (const ShownPosition& place : places) {
        const GridCell cell = CellAt(place);
        if (document_.IsValueCell(cell)) cells.push_back(cell);
    }
    std::sort(cells.begin(), cells.end(),
              [](GridCell a, GridCell b) { return std::pair(a.column, a.row) < std::pair(b.column, b.row); });
    return cells;
}

QString ShownGrid::CopiedText(const std::vector<ShownPosition>& selected) const
{
    if (selected.empty()) return {};
    // The bounds start inside out, so that the first place sets all four.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    QSet<quint64> chosen;
    for (const ShownPosition& place : selected) {
        top = std::min(top, place.row);
        bottom = std::max(bottom, place.row);
        left = std::min(left, place.column);
        right = std::max(right, place.column);
        // Row in the upper 32 bits, column in the lower. The step through uint32_t keeps a sign
        // from spreading into the other half; the lookup below must build its key the same way.
        chosen.insert((quint64(uint32_t(place.row)) << 32) | uint32_t(place.column));
    }
    std::vector<QStringList> rows;
    for (int r = top; r <= bottom; ++r) {
        QStringList row;
        for (int c = left; c <= right; ++c) {
            const GridCell cell = CellAt({r, c});
            row << (chosen.contains((quint64(uint32_t(r)) << 32) | uint32_t(c))
                        ? ShownText(document_.Grid().At(cell.row, cell.column))
                        : QString());
        }
        rows.push_back(row);
    }
    return TabSeparatedText(rows);
}

PastedBlock ShownGrid::Paste(const QString& text, const std::vector<ShownPosition>& selected,
                             ShownPosition current) const
{
    const std::vector<QStringList> block = ParseTabSeparated(text);
    PastedBlock pasted;
    if (block.empty()) return pasted;
    const bool commaSeparated = document_.CommaSeparated();
    // A fill takes value cells only and leaves the rectangle unset, since the selection need not
    // be one.
    if (block.size() == 1 && block[0].size() == 1 && selected.size() > 1) {
        const Variant value = TypedCellValue(block[0][0], commaSeparated);
        for (const GridCell& cell : ValueCells(selected, current)) pasted.edits.push_back({cell, value});
        return pasted;
    }
    int top = current.row;
    int left = current.column;
    // The current place counts even when it lies outside the selection: a selected place at row 4,
    // column 3 and a current one at row 2, column 5 start the block at row 2, column 3.
    for (const ShownPosition& place : selected) {
        top = std::min(top, place.row);
        left = std::min(left, place.column);
    }
    qsizetype width = 0;
    // Rows may differ in length. The longest decides whether the block fits, while a shorter row
    // makes edits only for the cells it has.
    for (const QStringList& row : block) width = std::max(width, row.size());
    const auto height = static_cast<int>(block.size());
    if (top + height > Rows() || left + width > Columns())
        throw BlockDoesNotFit(QStringLiteral("The block of %1 rows and %2 columns does not fit into the grid from %3.")
                                  .arg(height)
                                  .arg(width)
                                  .arg(CellName(CellAt({top, left}))));
    for (int r = 0; r < height; ++r) {
        const QStringList& row = block[Index(r)];
        for (qsizetype c = 0; c < row.size(); ++c)
            pasted.edits.push_back(
                {CellAt({top + r, left + static_cast<int>(c)}), TypedCellValue(row[c], commaSeparated)});
    }
    pasted.topLeft = ShownPosition{top, left};
    pasted.bottomRight = ShownPosition{top + height - 1, left + static_cast<int>(width) - 1};
    return pasted;
}

std::optional<int> ShownGrid::NextTag(const QString& text, int after) const
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    const bool pattern = wanted.contains(u'*') || wanted.contains(u'?');
    const int columns = Columns();
    for (int step = 1; step <= columns; ++step) {
        // With five columns and `after` 3 the order is 4, 0, 1, 2, 3, so the starting column is
        // tried last and can be found again. With no columns the loop does not run, and nothing is
        // divided by zero.
        const int column = (after + step) % columns;
        const int c = columns_[Index(column)];
        if (c > document_.LastTagColumn()) continue;
        const QString& tag = document_.TagName(c);
        if (pattern ? MatchesTagPattern(tag, wanted) : tag.contains(wanted, Qt::CaseInsensitive)) return column;
    }
    return std::nullopt;
}
