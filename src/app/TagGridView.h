#pragma once

#include <QPointer>
#include <QTableView>
#include <functional>

// The grid's table view with a spreadsheet's keys: typing starts an edit, F2 edits the cell as
// it is (the cursor at the end of its text), Enter ends an edit and moves down (and moves down
// when no edit runs), Delete empties the selected cells, Ctrl+C and Ctrl+V copy and paste blocks
// of cells (Ctrl+X cuts them, Ctrl+Shift+C copies them with their tag and parameter names),
// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo and redo, Ctrl+S saves, Ctrl+F goes to the search for
// a tag and Ctrl+G to a cell. Tab and Shift+Tab move between the cells, as in a spreadsheet
// (Ctrl+Tab leaves the grid). The keys' work is the window's: the view calls it.
//
// The selection follows the current cell on every move, as in a spreadsheet, so that an edit
// lands where the cursor is seen: the arrows, Home, End, Page Up and Page Down with or without
// Ctrl select the cell they move to, and with Shift extend the selection to it; Ctrl+arrow goes
// to the edge of the data (the last filled cell before an empty one, or the next filled one);
// Shift+Space selects the rows of the selection, Ctrl+Space its columns. A header pressed
// selects its row (or column) and keeps the current cell's column (or row), so the grid does
// not scroll along the other way.
class TagGridView : public QTableView {
public:
    explicit TagGridView(QWidget* parent);

    std::function<void()> onCut;
    std::function<void()> onCopy;
    std::function<void()> onCopyWithHeaders;
    std::function<void()> onGoTo;
    std::function<void()> onPaste;
    std::function<void()> onDelete;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void()> onSave;
    std::function<void()> onFind;

    // Ends an edit that runs, taking what the editor holds, as before a save; false when the
    // value was refused and the editor stays open.
    bool CommitEdit();
    // Called while an edit is taken, when the model refuses it: the editor stays open with the
    // text typed, for the user to mend (Escape drops it).
    void KeepEditorOpen() { keepEditor_ = true; }

    // Select whole rows (first to last, in the view's order) or whole columns, the current cell
    // moved into them but kept in its column (or row) when it has one.
    void SelectRows(int first, int last);
    void SelectColumns(int first, int last);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void MoveDown();
    void HeaderPressed(Qt::Orientation orientation, int section, bool dragged);
    // Selects the rows (Qt::Vertical) or columns from anchor to `to`, added to the selection or
    // in its place.
    void Select(Qt::Orientation orientation, int anchor, int to, bool add);
    // The cell at the edge of the data from `from`, a step (dr, dc) at a time.
    QModelIndex DataEdge(const QModelIndex& from, int dr, int dc) const;
    bool Filled(int row, int column) const;

    bool keepEditor_ = false;
    QPointer<QWidget> refusedEditor_;  // the editor whose text was last refused, and the text
    QString refusedText_;
    int headerAnchor_ = -1;  // the row (or column) where a header press started
};
