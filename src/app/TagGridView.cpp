/*
 * Turns key presses into calls of the window's callbacks and moves the current cell down after
 * Enter. Keys it does not handle go on to QTableView, which starts edits by typing.
 */
#include "TagGridView.h"

#include <QKeyEvent>

TagGridView::TagGridView(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
}

void TagGridView::keyPressEvent(QKeyEvent* event)
{
    // The key counts as handled even when no callback is set, so it does not travel on to the
    // parent.
    const auto call = [event](const std::function<void()>& work) {
        if (work) work();
        event->accept();
    };
    if (event->matches(QKeySequence::Copy)) return call(onCopy);
    if (event->matches(QKeySequence::Paste)) return call(onPaste);
    if (event->matches(QKeySequence::Undo)) return call(onUndo);
    // Ctrl+Y is tested by itself because the platform's standard redo keys may not include it.
    if (event->matches(QKeySequence::Redo) || (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier))
        return call(onRedo);
    if (event->matches(QKeySequence::Save)) return call(onSave);
    if (event->matches(QKeySequence::Find)) return call(onFind);
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) return call(onDelete);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        MoveDown();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The base class gets NoHint in place of the submit hint and just closes the editor; the move down
// follows once editing is over.
void TagGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter ends the edit with "submit": as in a spreadsheet, the next row's cell is next.
    QTableView::closeEditor(editor,
                            hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache) MoveDown();
}

void TagGridView::CommitEdit()
{
    if (state() != EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Writes the editor's text to the model before the editor goes away.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TagGridView::MoveDown()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    const QModelIndex below = model()->index(current.row() + 1, current.column());
    // In the last row there is no index below, and the current cell stays.
    if (below.isValid()) setCurrentIndex(below);
}
