#include "TagGridView.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace {
bool IsMoveKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}
}  // namespace

TagGridView::TagGridView(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    // The headers' own selection puts the current cell into the column (or row) at the view's
    // edge, and the view scrolls to it: a row header clicked would scroll the grid sideways.
    for (QHeaderView* header : {verticalHeader(), horizontalHeader()}) {
        const Qt::Orientation orientation = header->orientation();
        disconnect(header, SIGNAL(sectionPressed(int)), this, nullptr);
        disconnect(header, SIGNAL(sectionEntered(int)), this, nullptr);
        connect(header, &QHeaderView::sectionPressed, this,
                [this, orientation](int section) { HeaderPressed(orientation, section, false); });
        connect(header, &QHeaderView::sectionEntered, this,
                [this, orientation](int section) { HeaderPressed(orientation, section, true); });
    }
}

void TagGridView::keyPressEvent(QKeyEvent* event)
{
    const auto call = [event](const std::function<void()>& work) {
        if (work) work();
        event->accept();
    };
    if (event->key() == Qt::Key_C && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        return call(onCopyWithHeaders);
    if (event->key() == Qt::Key_G && event->modifiers() == Qt::ControlModifier) return call(onGoTo);
    if (event->matches(QKeySequence::Cut)) return call(onCut);
    if (event->matches(QKeySequence::Copy)) return call(onCopy);
    if (event->matches(QKeySequence::Paste)) return call(onPaste);
    if (event->matches(QKeySequence::Undo)) return call(onUndo);
    if (event->matches(QKeySequence::Redo) || (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier))
        return call(onRedo);
    if (event->matches(QKeySequence::Save)) return call(onSave);
    if (event->matches(QKeySequence::Find)) return call(onFind);
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) return call(onDelete);
    if (event->key() == Qt::Key_Space && state() != EditingState &&
        (event->modifiers() == Qt::ShiftModifier || event->modifiers() == Qt::ControlModifier)) {
        // The rows (or columns) that the selection touches, whole.
        int first = INT_MAX, last = -1;
        const bool rows = event->modifiers() == Qt::ShiftModifier;
        // By the selection's ranges: a whole grid selected is 1.7 million cells.
        for (const QItemSelectionRange& range : selectionModel()->selection()) {
            first = std::min(first, rows ? range.top() : range.left());
            last = std::max(last, rows ? range.bottom() : range.right());
        }
        if (const QModelIndex current = currentIndex(); current.isValid()) {
            first = std::min(first, rows ? current.row() : current.column());
            last = std::max(last, rows ? current.row() : current.column());
        }
        if (last >= 0) rows ? SelectRows(first, last) : SelectColumns(first, last);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        MoveDown();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags TagGridView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // A move selects where it goes, with Ctrl too (the item views' own rule leaves the
    // selection behind then); with Shift it extends the selection.
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (IsMoveKey(key->key()))
            return key->modifiers() & Qt::ShiftModifier ? QItemSelectionModel::SelectCurrent
                                                        : QItemSelectionModel::ClearAndSelect;
    }
    return QTableView::selectionCommand(index, event);
}

QModelIndex TagGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((modifiers & Qt::ControlModifier) && current.isValid()) {
        switch (action) {
        case QAbstractItemView::MoveLeft: return DataEdge(current, 0, -1);
        case QAbstractItemView::MoveRight: return DataEdge(current, 0, 1);
        case QAbstractItemView::MoveUp: return DataEdge(current, -1, 0);
        case QAbstractItemView::MoveDown: return DataEdge(current, 1, 0);
        default: break;
        }
    }
    return QTableView::moveCursor(action, modifiers);
}

bool TagGridView::Filled(int row, int column) const
{
    return !model()->index(row, column).data(Qt::DisplayRole).toString().isEmpty();
}

QModelIndex TagGridView::DataEdge(const QModelIndex& from, int dr, int dc) const
{
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    const auto inside = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < columns; };
    int r = from.row();
    int c = from.column();
    if (!inside(r + dr, c + dc)) return from;
    if (Filled(r, c) && Filled(r + dr, c + dc)) {
        // Through the filled cells to the last of them.
        while (inside(r + dr, c + dc) && Filled(r + dr, c + dc)) r += dr, c += dc;
    } else {
        // Over the empty cells to the next filled one, or to the grid's edge.
        r += dr, c += dc;
        while (inside(r + dr, c + dc) && !Filled(r, c)) r += dr, c += dc;
    }
    return model()->index(r, c);
}

bool TagGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opened = QTableView::edit(index, trigger, event);
    // F2 and a double-click change what the cell holds: the cursor goes to the end of the text,
    // as in a spreadsheet (the item views select it all, and a key typed would replace it).
    if (opened && (trigger == EditKeyPressed || trigger == DoubleClicked))
        if (auto* line = qobject_cast<QLineEdit*>(indexWidget(index))) {
            line->deselect();
            line->end(false);
        }
    return opened;
}

void TagGridView::commitData(QWidget* editor)
{
    const auto* line = qobject_cast<QLineEdit*>(editor);
    // The text just refused, offered again as the focus leaves the editor, is refused again
    // without a second word.
    if (line && editor == refusedEditor_ && line->text() == refusedText_) {
        keepEditor_ = true;
        return;
    }
    keepEditor_ = false;
    QTableView::commitData(editor);
    if (keepEditor_ && line) {
        refusedEditor_ = editor;
        refusedText_ = line->text();
    }
}

void TagGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (keepEditor_ && hint != QAbstractItemDelegate::RevertModelCache) {
        // The cursor stays on the cell being mended, even when the click that ended the edit
        // chose another: once that move is over, it comes back.
        const QPersistentModelIndex cell = indexAt(editor->geometry().center());
        QTimer::singleShot(0, this, [this, cell] {
            if (cell.isValid() && currentIndex() != cell)
                selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        });
        editor->setFocus();
        return;
    }
    keepEditor_ = false;
    // Enter ends the edit with "submit": as in a spreadsheet, the next row's cell is next.
    QTableView::closeEditor(editor,
                            hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache) MoveDown();
}

bool TagGridView::CommitEdit()
{
    if (state() != EditingState) return true;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return state() != EditingState;
}

void TagGridView::MoveDown()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    const QModelIndex below = model()->index(current.row() + 1, current.column());
    // In the last row there is no index below, and the current cell stays.
    if (below.isValid()) setCurrentIndex(below);
}

void TagGridView::HeaderPressed(Qt::Orientation orientation, int section, bool dragged)
{
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (headerAnchor_ < 0 || (!dragged && !(modifiers & Qt::ShiftModifier))) headerAnchor_ = section;
    Select(orientation, headerAnchor_, section, !dragged && (modifiers & Qt::ControlModifier));
}

void TagGridView::SelectRows(int first, int last) { Select(Qt::Vertical, first, last, false); }

void TagGridView::SelectColumns(int first, int last) { Select(Qt::Horizontal, first, last, false); }

void TagGridView::Select(Qt::Orientation orientation, int anchor, int to, bool add)
{
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    if (rows == 0 || columns == 0) return;
    const bool wholeRows = orientation == Qt::Vertical;
    const int first = std::min(anchor, to);
    const int last = std::max(anchor, to);
    // The current cell moves into the anchor's row (or column) and keeps its column (or row);
    // the view stays where it is.
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    const QModelIndex current = currentIndex();
    const QModelIndex cell = wholeRows ? model()->index(anchor, current.isValid() ? current.column() : 0)
                                       : model()->index(current.isValid() ? current.row() : 0, anchor);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    const QItemSelection selection(wholeRows ? model()->index(first, 0) : model()->index(0, first),
                                   wholeRows ? model()->index(last, columns - 1) : model()->index(rows - 1, last));
    selectionModel()->select(selection, add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}
