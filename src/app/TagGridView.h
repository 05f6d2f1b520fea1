#pragma once

#include <QTableView>
#include <functional>

// The grid's table view with a spreadsheet's keys: typing starts an edit, F2 edits the cell as
// it is, Enter ends an edit and moves down (and moves down when no edit runs), Delete empties
// the selected cells, Ctrl+C and Ctrl+V copy and paste blocks of cells, Ctrl+Z and Ctrl+Y (or
// Ctrl+Shift+Z) undo and redo, Ctrl+S saves and Ctrl+F goes to the search for a tag. The keys'
// work is the window's: the view calls it.
class TagGridView : public QTableView {
public:
    explicit TagGridView(QWidget* parent);

    std::function<void()> onCopy;
    std::function<void()> onPaste;
    std::function<void()> onDelete;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void()> onSave;
    std::function<void()> onFind;

    // Ends an edit that runs, taking what the editor holds, as before a save.
    void CommitEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void MoveDown();
};
