#pragma once

#include "automation/Variant.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/AnsiString.h"
#include "platform/Exception.h"
#include "tagfile/ExistingTagFile.h"
#include "tagfile/GridCell.h"
#include "tagfile/TagFileCheck.h"
#include "tagfile/TagList.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One cell's new value in an edit of the grid.
struct CellEdit {
    GridCell cell;
    Variant value;
};

// An edit that the rules refuse: it would put an error into a cell. The text names the first
// such cell, its tag, its parameter and the reason ("C3 (FIC101, PV Item) "abc": not a number").
class EditRefused : public Exception {
public:
    using Exception::Exception;
};

// How a cell is marked in the grid: by its findings, and as edited when it differs from what a
// new TAG file would hold.
enum CellMark : uint8_t { kNoMark = 0, kErrorMark = 1, kWarningMark = 2, kEditedMark = 4 };

// A TAG file open for editing: its TAG sheet's values as the update reads them, held to the
// check's rules cell by cell as they change, with every change undoable. The layout stays as
// the file holds it: only the value cells change (a column with a tag name in row 1, a row
// with a parameter's name in column A); tag names and parameter names are the tag list's and
// the default values' to change.
class TagGridDocument {
public:
    // table and separator are the ones the grid is held to (those of the run that read the
    // file): the document keeps its own copy, which its save writes with, so that another run
    // reading other default values changes nothing here. checked: the check's report of this
    // very file with the edits found (showEdits), when the check has just run: taken as it is
    // instead of checking every cell again.
    TagGridDocument(ExistingTagFile file, const DefaultParameterTable& table, AnsiString separator,
                    const TagFileCheckReport* checked = nullptr);
    TagGridDocument(const TagGridDocument&) = delete;
    TagGridDocument& operator=(const TagGridDocument&) = delete;

    const VariantArray& Grid() const { return *grid_; }
    // The marks of a column's cells together, its tag name's included.
    uint8_t ColumnMarks(int column) const;
    const ExistingTagFile& File() const { return file_; }
    bool CommaSeparated() const { return file_.commaSeparated; }
    const AnsiString& Separator() const { return separator_; }
    const DefaultParameterTable& Table() const { return table_; }

    // The check's layout: the last tag column, the parameter of a row (-1 for none), a
    // column's tag name, a parameter's name.
    int LastTagColumn() const { return check_->LastTagColumn(); }
    int ParameterOfRow(int row) const { return check_->ParameterOfRow(row); }
    const QString& TagName(int column) const { return check_->TagName(column); }
    const QString& ParameterName(int parameter) const { return check_->ParameterName(parameter); }
    // A parameter's default value and what its values are held to (TagGridCheck).
    const QString& ParameterDefault(int parameter) const { return check_->ParameterDefault(parameter); }
    QString ParameterRuleText(int parameter) const { return check_->ParameterRuleText(parameter); }
    // Whether the cell is a value cell, the only kind an edit may change.
    bool IsValueCell(GridCell cell) const;

    // The row of the parameter that column A names `name` (blanks at either end of both left
    // out; the first such row), nothing when no row names it.
    std::optional<int> RowOfParameter(const QString& name) const;
    // Whether the column holds a tag: one that row 1 names by a text or a number, which the
    // save keeps (TagsOfFile).
    bool IsTagColumn(int column) const;
    // The columns of the tags whose names match the pattern ("*" and "?", MatchesTagPattern),
    // in order; every tag's without a pattern.
    std::vector<int> ColumnsOfTags(const std::optional<QString>& pattern = std::nullopt) const;

    // The findings of the file as it is now, in the check's order, with the edited values as
    // info findings, and their counts.
    const TagFileCheckReport& Report() const;
    // The marks and the findings of one cell.
    uint8_t MarksOf(GridCell cell) const;
    std::vector<Finding> FindingsOf(GridCell cell) const;

    // The findings of the last check of the grid's OPC items against the plant's server
    // (CheckItemsOnServer), whose URL is `server`: they replace those of any check before and join
    // the file's own by cell, in Report(), MarksOf, FindingsOf and ColumnMarks, each cell's after
    // the file's own (their texts say that they are the server's). A cell's are dropped once a
    // change (an edit, Undo, Redo) gives it another value: it has not been checked against the
    // server since. A document read again after a save has none: they are of the file as checked.
    void SetServerFindings(std::vector<Finding> findings, const QString& server);
    // The URL of the server checked against; empty when there was no check.
    const QString& CheckedServer() const { return server_; }
    // How many of Report()'s findings of a severity are the server's.
    int ServerFindings(Severity severity) const;

    // What a new TAG file holds in a value cell (TagGridCheck::CreatedValue).
    Variant CreatedValue(GridCell cell) const { return check_->CreatedValue(cell.row, cell.column); }

    // Makes the edits one change, named `what` for the undo, checked as a whole: when any
    // cell would hold an error, nothing changes and EditRefused says why; warnings are taken
    // and marked. An edit of a cell that is no value cell is refused too. A cell edited more
    // than once takes its last value; edits that leave a cell as it is are dropped. Returns the
    // cells that changed (none: no change recorded).
    std::vector<GridCell> Apply(const std::vector<CellEdit>& edits, const QString& what);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < changes_.size(); }
    const QString& UndoText() const;  // the name of the change Undo takes back
    const QString& RedoText() const;
    // Take back the last change, or make the last one taken back again; the cells changed.
    std::vector<GridCell> Undo();
    std::vector<GridCell> Redo();

    // Whether the values differ from those last saved (or read).
    bool IsModified() const { return done_ != saved_; }
    void MarkSaved() { saved_ = done_; }
    // Takes over the undo history of `earlier`, the document this one is the saved file of, read
    // again: Undo goes back past the save, as in a spreadsheet, and the values count as saved.
    // Only when the two have the same form and the same grid, every cell a change names being a
    // value cell of both; otherwise nothing is taken (false), and `earlier` keeps its history.
    bool TakeHistory(TagGridDocument& earlier);

    // The file as edited, for the save (a formula without a stored result that an edit gave a
    // value is no longer one), and its tags, in column order, as a tag list the update keeps
    // every named column by: a text by its text, a number by the shortest text that reads as
    // it. Columns without a text or number name are not in it.
    ExistingTagFile EditedFile() const;
    TagList TagsOfFile() const;

private:
    struct CellChange {
        GridCell cell;
        Variant before;
        Variant after;
    };
    struct Change {
        QString what;
        std::vector<CellChange> cells;
    };
    using CellKey = std::pair<int, int>;  // column, row: the check's order of value cells

    void Recheck(const std::vector<GridCell>& cells);
    void DropServerFindings(const std::vector<GridCell>& cells);
    std::vector<GridCell> Put(const Change& change, bool after);

    ExistingTagFile file_;
    // Read through Grid() and changed through Set only: the array's other At would give every
    // cell of a grid read from a workbook a value of its own (VariantArray), 32 bytes a cell.
    std::shared_ptr<VariantArray> grid_;
    AnsiString separator_;
    DefaultParameterTable table_;
    TagFileCheckInput input_;
    std::unique_ptr<TagGridCheck> check_;
    std::vector<Finding> head_;  // the findings before the value cells'
    std::map<CellKey, std::vector<Finding>> cellFindings_;
    std::vector<Finding> tail_;                               // the findings after them
    std::map<CellKey, uint8_t> layoutMarks_;                  // of the cells the layout's findings name
    std::map<CellKey, std::vector<Finding>> serverFindings_;  // of the last check against the server
    QString server_;                                          // its URL
    mutable std::unique_ptr<TagFileCheckReport> report_;      // made again after a change
    std::vector<Change> changes_;
    size_t done_ = 0;   // changes_[0, done_) are in effect
    size_t saved_ = 0;  // done_ when last saved; npos when unreachable
};
