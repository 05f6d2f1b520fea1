#pragma once

#include "TagGridDocument.h"
#include "platform/Exception.h"

#include <QString>
#include <optional>
#include <vector>

// A place in the grid as a view shows it: row and column from 0.
struct ShownPosition {
    int row;
    int column;
    bool operator==(const ShownPosition&) const = default;
};

// A paste that cannot land: the block reaches beyond the grid shown. The text says so with the
// block's size and the cell it was to start from.
class BlockDoesNotFit : public Exception {
public:
    using Exception::Exception;
};

// A paste turned into edits, and the rectangle the block covers (to select it), if it covers one.
struct PastedBlock {
    std::vector<CellEdit> edits;
    std::optional<ShownPosition> topLeft;
    std::optional<ShownPosition> bottomRight;
};

// A TAG file's grid as a view shows it: a row for each grid row from 2, in order, and a column
// for each grid column that the view shows (a filter lets some tags through), in its order.
// It turns what the user selects, copies and pastes there into the document's terms, with no
// widget: the cells, the block's text, the edits. The document must outlive it.
class ShownGrid {
public:
    ShownGrid(const TagGridDocument& document, std::vector<int> columns);

    int Rows() const { return rows_; }
    int Columns() const { return static_cast<int>(columns_.size()); }
    GridCell CellAt(ShownPosition position) const;

    // The value cells among the selected places, or the current place when none is selected,
    // in the check's order (by column, then row): the cells Delete, Set Value and Back to
    // Default change.
    std::vector<GridCell> ValueCells(const std::vector<ShownPosition>& selected,
                                     std::optional<ShownPosition> current) const;

    // The selection as spreadsheet programs copy it (TabSeparatedText): the rectangle around
    // the selected places, each cell as shown (ShownText), one not selected empty; an empty
    // text for no selection.
    QString CopiedText(const std::vector<ShownPosition>& selected) const;

    // The edits that paste the clipboard's text (ParseTabSeparated), each value typed
    // (TypedCellValue): one value onto a selection of more than one place fills the selection's
    // value cells, as in a spreadsheet; any other block lands cell for cell from the top left
    // of the selection and the current place, and BlockDoesNotFit when it reaches beyond the
    // grid shown. Cells that are no value cells are among the edits, for the document to
    // refuse. Nothing for an empty block.
    PastedBlock Paste(const QString& text, const std::vector<ShownPosition>& selected, ShownPosition current) const;

    // The shown column of the next tag after the column `after` (-1: from the first), round
    // the end, whose name holds the text (letter case aside) or, when it has "*" or "?",
    // matches it as a pattern (MatchesTagPattern); nothing when none does.
    std::optional<int> NextTag(const QString& text, int after) const;

private:
    const TagGridDocument& document_;
    std::vector<int> columns_;
    int rows_;
};
