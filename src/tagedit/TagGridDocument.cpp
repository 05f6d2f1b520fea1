/*
 * Holds an editable copy of a TAG file's grid together with its check findings and its undo
 * history, and keeps the three in step. An edit goes through Apply, which puts the values into the
 * grid, checks the touched cells there and either records the change or takes it back. Undo and
 * Redo replay recorded changes through Put and then check the same cells again. Findings are kept
 * by column and row, apart from those of the layout, and Report joins them on demand into a cached
 * report that each change discards.
 */
#include "TagGridDocument.h"

#include "TagPattern.h"
#include "TypedCellValue.h"
#include "platform/Cp1252.h"
#include "platform/Trim.h"
#include "tagfile/CellNames.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <limits>

namespace {
// A value for saved_ that done_ cannot reach, for when the saved state was among undone changes
// that a new edit threw away.
constexpr size_t kUnreachable = std::numeric_limits<size_t>::max();

// Decides whether an edit changes anything. The types must match first, so an Int32 1 and a Double
// 1.0 are different values.
bool SameValue(const Variant& a, const Variant& b)
{
    if (a.Type() != b.Type()) return false;
    switch (a.Type()) {
    case VarType::Empty: return true;
    case VarType::Bool: return a.AsBool() == b.AsBool();
    case VarType::Int32: return a.AsInt() == b.AsInt();
    // The same bits: 0 and -0 are two values, and a NaN is itself.
    case VarType::Double: return std::bit_cast<uint64_t>(a.AsDouble()) == std::bit_cast<uint64_t>(b.AsDouble());
    case VarType::String: return a.AsString() == b.AsString();
    case VarType::Error: return a.AsError() == b.AsError();
    // These are never taken as equal, so an edit with one of them always counts as a change.
    case VarType::Dispatch:
    case VarType::Array: return false;
    }
    return false;
}

// Describes the first refused cell in full and the others by number. `more` counts further cells,
// not findings: with three bad cells it is 2 and the text ends in "... and 2 more cells with an
// error".
QString RefusalText(const Finding& finding, int more)
{
    QString text = finding.cell;
    if (!finding.tag.isEmpty() || !finding.parameter.isEmpty())
        text += QStringLiteral(" (%1, %2)").arg(finding.tag, finding.parameter);
    if (finding.value) text += QStringLiteral(" \"%1\"").arg(*finding.value);
    text += QStringLiteral(": ") + finding.text;
    if (more > 0)
        text += QStringLiteral("\n... and %1 more %2 with an error")
                    .arg(more)
                    .arg(more == 1 ? QStringLiteral("cell") : QStringLiteral("cells"));
    return text;
}
}  // namespace

// The grid is copied so that edits leave the caller's one alone. The copy is made from file_, so
// file_ must be declared before grid_ in the class.
TagGridDocument::TagGridDocument(ExistingTagFile file, const DefaultParameterTable& table, AnsiString separator,
                                 const TagFileCheckReport* checked)
    : file_(std::move(file)),
      grid_(std::make_shared<VariantArray>(*file_.grid)),
      separator_(std::move(separator)),
      table_(table)
{
    // The file, the check's input and the edits all share this one grid. The check therefore sees
    // a new value as soon as Put has set it.
    file_.grid = grid_;
    input_.grid = grid_.get();
    input_.commaSeparated = file_.commaSeparated;
    input_.separator = separator_;
    input_.table = &table_;
    input_.showEdits = true;
    for (const WorksheetValues& other : file_.otherSheets) input_.otherSheets << other.name;
    check_ = std::make_unique<TagGridCheck>(input_);

    // A report handed in spares a full check. Its findings are sorted by position below, so it
    // must be the check's report on this same file, in its own order.
    TagFileCheckReport report = checked ? *checked : check_->Run();
    const auto head = static_cast<size_t>(check_->HeadCount());
    for (size_t i = 0; i < report.findings.size(); ++i) {
        Finding& finding = report.findings[i];
        // Marks are taken before the finding is moved away below. A finding with row 0 names no
        // cell and gets none, and whatever is not an error is marked as a warning.
        if (!IsValueCell({finding.row, finding.column}) && finding.row > 0)
            layoutMarks_[{finding.column, finding.row}] |=
                finding.severity == Severity::Error ? kErrorMark : kWarningMark;
        // Three parts: the leading findings, those of value cells, and the rest. Only the middle
        // part is replaced when cells change; the other two stay as they were at the start.
        if (i < head)
            head_.push_back(std::move(finding));
        else if (IsValueCell({finding.row, finding.column}))
            cellFindings_[{finding.column, finding.row}].push_back(std::move(finding));
        else
            tail_.push_back(std::move(finding));
    }
}

bool TagGridDocument::IsValueCell(GridCell cell) const
{
    // Both a tag column and a row with a known parameter are needed. Row 1 and column A are never
    // value cells, which is what keeps Apply from changing names.
    return cell.column >= 2 && cell.column <= LastTagColumn() && cell.row >= 2 && cell.row <= Grid().Rows() &&
           ParameterOfRow(cell.row) >= 0;
}

std::optional<int> TagGridDocument::RowOfParameter(const QString& name) const
{
    const QString wanted = Trim(name);
    // The first matching row wins when a name occurs twice. Rows that belong to no parameter give
    // a negative index and are passed over.
    for (int row = 2; row <= Grid().Rows(); ++row) {
        const int parameter = ParameterOfRow(row);
        if (parameter >= 0 && Trim(ParameterName(parameter)) == wanted) return row;
    }
    return std::nullopt;
}

bool TagGridDocument::IsTagColumn(int column) const
{
    if (column < 2 || column > Grid().Columns()) return false;
    const Variant& name = Grid().At(1, column);
    // A number serves as a tag name too; an empty cell, an empty text, a truth value or an error
    // does not.
    switch (name.Type()) {
    case VarType::String: return !name.AsString().isEmpty();
    case VarType::Double:
    case VarType::Int32: return true;
    default: return false;
    }
}

std::vector<int> TagGridDocument::ColumnsOfTags(const std::optional<QString>& pattern) const
{
    std::vector<int> columns;
    for (int c = 2; c <= LastTagColumn(); ++c)
        if (IsTagColumn(c) && (!pattern || MatchesTagPattern(TagName(c), *pattern))) columns.push_back(c);
    return columns;
}

const TagFileCheckReport& TagGridDocument::Report() const
{
    // The cached report is valid until an edit, an undo, a redo or new server findings reset it,
    // and so is the reference returned.
    if (report_) return *report_;
    auto report = std::make_unique<TagFileCheckReport>();
    report->findings = head_;
    // The cells in the check's order, each with the file's findings, then the server's.
    auto own = cellFindings_.begin();
    auto server = serverFindings_.begin();
    // Merges two maps sorted by column, then row. With own findings at (3,5) and (4,2) and the
    // server's at (3,5) and (3,9), the order is own (3,5), server (3,5), server (3,9), own (4,2).
    while (own != cellFindings_.end() || server != serverFindings_.end()) {
        const bool ownFirst =
            server == serverFindings_.end() || (own != cellFindings_.end() && own->first <= server->first);
        // Worked out before `own` moves on, since afterwards it may stand at the end or on another
        // cell.
        const bool both = ownFirst && server != serverFindings_.end() && own->first == server->first;
        if (ownFirst) {
            report->findings.insert(report->findings.end(), own->second.begin(), own->second.end());
            ++own;
        }
        if (!ownFirst || both) {
            report->findings.insert(report->findings.end(), server->second.begin(), server->second.end());
            ++server;
        }
    }
    report->findings.insert(report->findings.end(), tail_.begin(), tail_.end());
    // Counts the columns from B to the last tag column, including one without a name in between: a
    // last column of 6 gives 5 tags.
    report->tags = std::max(0, LastTagColumn() - 1);
    for (int row = 2; row <= Grid().Rows(); ++row)
        if (ParameterOfRow(row) >= 0) ++report->parameters;
    for (const Finding& finding : report->findings) {
        switch (finding.severity) {
        case Severity::Error: ++report->errors; break;
        case Severity::Warning: ++report->warnings; break;
        case Severity::Info: ++report->edits; break;
        }
    }
    report_ = std::move(report);
    return *report_;
}

uint8_t TagGridDocument::MarksOf(GridCell cell) const
{
    const auto found = cellFindings_.find({cell.column, cell.row});
    uint8_t marks = kNoMark;
    // Marks are bits, so a cell can be edited and carry a warning at once, and its sources can be
    // added in any order.
    const auto mark = [&marks](const std::vector<Finding>& findings) {
        for (const Finding& finding : findings) {
            switch (finding.severity) {
            case Severity::Error: marks |= kErrorMark; break;
            case Severity::Warning: marks |= kWarningMark; break;
            case Severity::Info: marks |= kEditedMark; break;
            }
        }
    };
    if (found != cellFindings_.end()) mark(found->second);
    if (const auto server = serverFindings_.find({cell.column, cell.row}); server != serverFindings_.end())
        mark(server->second);
    // The layout's findings name cells too: a tag name, a parameter name, a cell right of the grid.
    if (const auto layout = layoutMarks_.find({cell.column, cell.row}); layout != layoutMarks_.end())
        marks |= layout->second;
    return marks;
}

uint8_t TagGridDocument::ColumnMarks(int column) const
{
    uint8_t marks = MarksOf({1, column});
    // Keys begin with the column, so its findings lie side by side: the search starts at row 0 and
    // stops at the next column. A cell found in both maps is visited twice, which adds no new
    // bits.
    for (const auto* findings : {&cellFindings_, &serverFindings_})
        for (auto it = findings->lower_bound({column, 0}); it != findings->end() && it->first.first == column; ++it)
            marks |= MarksOf({it->first.second, column});
    return marks;
}

std::vector<Finding> TagGridDocument::FindingsOf(GridCell cell) const
{
    std::vector<Finding> findings;
    if (const auto found = cellFindings_.find({cell.column, cell.row}); found != cellFindings_.end()) {
        findings = found->second;
    } else {
        // Names and other cells outside the values have their findings in these two lists, so they
        // are searched when the cell has no entry of its own.
        for (const std::vector<Finding>* part : {&head_, &tail_})
            for (const Finding& finding : *part)
                if (finding.row == cell.row && finding.column == cell.column) findings.push_back(finding);
    }
    if (const auto server = serverFindings_.find({cell.column, cell.row}); server != serverFindings_.end())
        findings.insert(findings.end(), server->second.begin(), server->second.end());
    return findings;
}

void TagGridDocument::SetServerFindings(std::vector<Finding> findings, const QString& server)
{
    serverFindings_.clear();
    server_ = server;
    // The new findings replace all earlier ones. Several for one cell keep the order in which they
    // came.
    for (Finding& finding : findings) serverFindings_[{finding.column, finding.row}].push_back(std::move(finding));
    report_.reset();
}

int TagGridDocument::ServerFindings(Severity severity) const
{
    int count = 0;
    for (const auto& [key, findings] : serverFindings_)
        count += static_cast<int>(std::ranges::count(findings, severity, &Finding::severity));
    return count;
}

// Server findings belong to the value a cell held when they were set, so a change of the cell
// removes them, and an undo does not bring them back. The callers reset the cached report
// themselves.
void TagGridDocument::DropServerFindings(const std::vector<GridCell>& cells)
{
    if (serverFindings_.empty()) return;
    for (const GridCell& cell : cells) serverFindings_.erase({cell.column, cell.row});
}

// Must follow Put, because the check reads the values from the grid. A cell without findings loses
// its entry instead of keeping an empty one, as FindingsOf goes by whether an entry exists.
void TagGridDocument::Recheck(const std::vector<GridCell>& cells)
{
    for (const GridCell& cell : cells) {
        std::vector<Finding> findings = check_->CellFindings(cell.row, cell.column);
        if (findings.empty())
            cellFindings_.erase({cell.column, cell.row});
        else
            cellFindings_[{cell.column, cell.row}] = std::move(findings);
    }
    DropServerFindings(cells);
    report_.reset();
}

// All edits take effect or none. A cell that may not be edited throws while the change is still
// being gathered, before the grid is touched; an error found by the check throws after the old
// values are back.
std::vector<GridCell> TagGridDocument::Apply(const std::vector<CellEdit>& edits, const QString& what)
{
    Change change{what, {}};
    // Where each cell's change is, so that a later edit of a cell replaces the earlier one.
    QHash<quint64, size_t> changeOfCell;
    changeOfCell.reserve(static_cast<qsizetype>(edits.size()));
    for (const CellEdit& edit : edits) {
        if (!IsValueCell(edit.cell))
            throw EditRefused(CellName(edit.cell) +
                              QStringLiteral(": not a value of a tag and a parameter; tag names and parameter "
                                             "names stay as the file holds them"));
        // A later edit of a cell wins, also one that puts back the value the cell holds.
        const quint64 key = (quint64(uint32_t(edit.cell.row)) << 32) | uint32_t(edit.cell.column);
        if (const auto earlier = changeOfCell.constFind(key); earlier != changeOfCell.constEnd()) {
            // Only the new value is replaced; `before` stays what the grid holds. Edits 7 and then
            // 5 on a cell holding 5 thus end as no change and are dropped below.
            change.cells[*earlier].after = edit.value;
            continue;
        }
        const Variant& now = Grid().At(edit.cell.row, edit.cell.column);
        changeOfCell.insert(key, change.cells.size());
        change.cells.push_back({edit.cell, now, edit.value});
    }
    std::erase_if(change.cells, [](const CellChange& c) { return SameValue(c.before, c.after); });
    // Nothing changed, so no undo step is added and changes waiting for Redo are kept.
    if (change.cells.empty()) return {};

    // The new values in place, checked; all taken back when one is an error.
    std::vector<GridCell> cells = Put(change, true);
    const Finding* firstError = nullptr;
    int errors = 0;
    std::vector<std::vector<Finding>> findings;
    // With the room reserved, the lists are not moved while firstError points into one of them.
    findings.reserve(cells.size());
    for (const GridCell& cell : cells) {
        findings.push_back(check_->CellFindings(cell.row, cell.column));
        for (const Finding& finding : findings.back()) {
            if (finding.severity != Severity::Error) continue;
            if (!firstError) firstError = &finding;
            ++errors;
            // One error a cell is enough, which makes `errors` a count of cells.
            break;
        }
    }
    if (firstError) {
        const QString text = RefusalText(*firstError, errors - 1);
        Put(change, false);
        throw EditRefused(text);
    }
    // The findings are stored only after the change is accepted, so a refused one leaves the
    // earlier findings and the cached report valid.
    for (size_t i = 0; i < cells.size(); ++i) {
        if (findings[i].empty())
            cellFindings_.erase({cells[i].column, cells[i].row});
        else
            cellFindings_[{cells[i].column, cells[i].row}] = std::move(findings[i]);
    }
    DropServerFindings(cells);
    report_.reset();

    // A new edit ends the chance to redo. Saved after 3 changes and undone to 1, the document
    // keeps that one change, marks the saved state as unreachable and then has 2.
    changes_.resize(done_);
    if (saved_ > done_) saved_ = kUnreachable;
    changes_.push_back(std::move(change));
    ++done_;
    return cells;
}

// Lets this document undo the edits made in an earlier one. The size and every changed cell are
// checked first, so a refusal leaves both histories as they were.
bool TagGridDocument::TakeHistory(TagGridDocument& earlier)
{
    if (earlier.CommaSeparated() != CommaSeparated() || earlier.Grid().Rows() != Grid().Rows() ||
        earlier.Grid().Columns() != Grid().Columns())
        return false;
    for (const Change& change : earlier.changes_)
        for (const CellChange& c : change.cells)
            if (!IsValueCell(c.cell)) return false;
    changes_ = std::move(earlier.changes_);
    done_ = earlier.done_;
    // The state taken over counts as saved. Undone changes come along too, so Redo may still be
    // possible.
    saved_ = done_;
    earlier.changes_.clear();
    earlier.done_ = earlier.saved_ = 0;
    return true;
}

// Writes one side of a change and returns its cells. Apply leaves each cell in a change only once,
// so their order does not matter. Findings and the report are left to the caller.
std::vector<GridCell> TagGridDocument::Put(const Change& change, bool after)
{
    std::vector<GridCell> cells;
    cells.reserve(change.cells.size());
    for (const CellChange& c : change.cells) {
        grid_->Set(c.cell.row, c.cell.column, after ? c.after : c.before);
        cells.push_back(c.cell);
    }
    return cells;
}

const QString& TagGridDocument::UndoText() const
{
    // A string that outlives the call, since a reference is returned even when there is nothing to
    // undo.
    static const QString none;
    return CanUndo() ? changes_[done_ - 1].what : none;
}

const QString& TagGridDocument::RedoText() const
{
    static const QString none;
    return CanRedo() ? changes_[done_].what : none;
}

std::vector<GridCell> TagGridDocument::Undo()
{
    if (!CanUndo()) return {};
    // Changes before done_ are in the grid and those from done_ on can be redone. With done_ at 3
    // this takes back index 2 and leaves done_ at 2, where Redo would find it again.
    std::vector<GridCell> cells = Put(changes_[--done_], false);
    Recheck(cells);
    return cells;
}

std::vector<GridCell> TagGridDocument::Redo()
{
    if (!CanRedo()) return {};
    std::vector<GridCell> cells = Put(changes_[done_++], true);
    Recheck(cells);
    return cells;
}

ExistingTagFile TagGridDocument::EditedFile() const
{
    // A formula without a stored result is read as an empty cell; once an edit has put a value
    // there, the value is what the file holds.
    ExistingTagFile file = file_;
    // An entry beyond the grid has no value to look at and stays in the list.
    std::erase_if(file.formulasWithoutResult, [this](const GridCell& cell) {
        return cell.row <= Grid().Rows() && cell.column <= Grid().Columns() &&
               !Grid().At(cell.row, cell.column).IsEmpty();
    });
    return file;
}

TagList TagGridDocument::TagsOfFile() const
{
    TagList tags;
    // Runs over the whole width of the grid and skips columns without a name. A numeric name is
    // taken as the text shown for it, and all names are converted to the ANSI code page.
    for (int c = 2; c <= Grid().Columns(); ++c) {
        if (!IsTagColumn(c)) continue;
        const Variant& name = Grid().At(1, c);
        tags.push_back(ToAnsi(name.Type() == VarType::String ? name.AsString() : ShownText(name)));
    }
    return tags;
}
