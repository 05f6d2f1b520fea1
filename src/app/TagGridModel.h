#pragma once

#include "tagedit/TagGridDocument.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <functional>
#include <vector>

// A TAG file open for editing, for a table view, over the document's grid (never a widget or
// an item per cell): a row per grid row from 2, a column per grid column from B; the tag names
// of row 1 and the parameter names of column A are the headers, which stay in view as the
// grid scrolls. A cell shows its value, its marks (CellMarkLook) and its findings as tooltip;
// a value cell is editable.
class TagGridModel : public QAbstractTableModel {
public:
    TagGridModel(TagGridDocument& document, QObject* parent);

    TagGridDocument& Document() { return *document_; }
    // Shows another document (the file read again after a save).
    void Reset(TagGridDocument& document);

    static GridCell CellOf(const QModelIndex& index) { return {index.row() + 2, index.column() + 2}; }
    QModelIndex IndexOf(GridCell cell) const { return index(cell.row - 2, cell.column - 2); }

    // Makes the edits one change and shows the cells changed; EditRefused reaches the caller,
    // nothing changed.
    void Change(const std::vector<CellEdit>& edits, const QString& what);
    void Undo();
    void Redo();
    // Shows the marks of every cell and header again (the findings of a check against the
    // server joined or left them).
    void MarksChanged();

    // After every change, undo and redo (the window's findings, counts and title follow it).
    std::function<void()> onChanged;
    // A typed value refused by the rules, with the reason.
    std::function<void(const QString&)> onRefused;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    void Changed(const std::vector<GridCell>& cells);

    TagGridDocument* document_;
};

// Which tags the grid shows: those whose names match a pattern ("*" and "?"; all when empty;
// the document's ColumnsOfTags), and of them all, only those with an error or a warning, or
// only those with edited values.
// Columns right of the last tag show only when nothing is filtered.
class TagColumnFilter : public QSortFilterProxyModel {
public:
    enum class Show { AllTags, WithFindings, WithEdits };

    explicit TagColumnFilter(QObject* parent) : QSortFilterProxyModel(parent) { setDynamicSortFilter(false); }
    void SetFilter(const QString& pattern, Show show);
    // The grid columns shown, in their order.
    std::vector<int> ShownColumns() const;

protected:
    bool filterAcceptsColumn(int column, const QModelIndex& parent) const override;

private:
    QString pattern_;
    std::vector<bool> matching_;  // by grid column: the tags the pattern matches (ColumnsOfTags)
    Show show_ = Show::AllTags;
};
