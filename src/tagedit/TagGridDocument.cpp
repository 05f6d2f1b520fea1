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
constexpr size_t kUnreachable = std::numeric_limits<size_t>::max();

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
    case VarType::Dispatch:
    case VarType::Array: return false;
    }
    return false;
}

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

TagGridDocument::TagGridDocument(ExistingTagFile file, const DefaultParameterTable& table, AnsiString separator,
                                 const TagFileCheckReport* checked)
    : file_(std::move(file)),
      grid_(std::make_shared<VariantArray>(*file_.grid)),
      separator_(std::move(separator)),
      table_(table)
{
    file_.grid = grid_;
    input_.grid = grid_.get();
    input_.commaSeparated = file_.commaSeparated;
    input_.separator = separator_;
    input_.table = &table_;
    input_.showEdits = true;
    for (const WorksheetValues& other : file_.otherSheets) input_.otherSheets << other.name;
    check_ = std::make_unique<TagGridCheck>(input_);

    TagFileCheckReport report = checked ? *checked : check_->Run();
    const auto head = static_cast<size_t>(check_->HeadCount());
    for (size_t i = 0; i < report.findings.size(); ++i) {
        Finding& finding = report.findings[i];
        if (!IsValueCell({finding.row, finding.column}) && finding.row > 0)
            layoutMarks_[{finding.column, finding.row}] |=
                finding.severity == Severity::Error ? kErrorMark : kWarningMark;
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
    return cell.column >= 2 && cell.column <= LastTagColumn() && cell.row >= 2 && cell.row <= grid_->Rows() &&
           ParameterOfRow(cell.row) >= 0;
}

std::optional<int> TagGridDocument::RowOfParameter(const QString& name) const
{
    const QString wanted = Trim(name);
    for (int row = 2; row <= grid_->Rows(); ++row) {
        const int parameter = ParameterOfRow(row);
        if (parameter >= 0 && Trim(ParameterName(parameter)) == wanted) return row;
    }
    return std::nullopt;
}

bool TagGridDocument::IsTagColumn(int column) const
{
    if (column < 2 || column > grid_->Columns()) return false;
    const Variant& name = grid_->At(1, column);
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
    if (report_) return *report_;
    auto report = std::make_unique<TagFileCheckReport>();
    report->findings = head_;
    for (const auto& [key, findings] : cellFindings_)
        report->findings.insert(report->findings.end(), findings.begin(), findings.end());
    report->findings.insert(report->findings.end(), tail_.begin(), tail_.end());
    report->tags = std::max(0, LastTagColumn() - 1);
    for (int row = 2; row <= grid_->Rows(); ++row)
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
    if (found != cellFindings_.end()) {
        for (const Finding& finding : found->second) {
            switch (finding.severity) {
            case Severity::Error: marks |= kErrorMark; break;
            case Severity::Warning: marks |= kWarningMark; break;
            case Severity::Info: marks |= kEditedMark; break;
            }
        }
    }
    // The layout's findings name cells too: a tag name, a parameter name, a cell right of the grid.
    if (const auto layout = layoutMarks_.find({cell.column, cell.row}); layout != layoutMarks_.end())
        marks |= layout->second;
    return marks;
}

uint8_t TagGridDocument::ColumnMarks(int column) const
{
    uint8_t marks = MarksOf({1, column});
    for (auto it = cellFindings_.lower_bound({column, 0}); it != cellFindings_.end() && it->first.first == column; ++it)
        marks |= MarksOf({it->first.second, column});
    return marks;
}

std::vector<Finding> TagGridDocument::FindingsOf(GridCell cell) const
{
    if (const auto found = cellFindings_.find({cell.column, cell.row}); found != cellFindings_.end())
        return found->second;
    std::vector<Finding> findings;
    for (const std::vector<Finding>* part : {&head_, &tail_})
        for (const Finding& finding : *part)
            if (finding.row == cell.row && finding.column == cell.column) findings.push_back(finding);
    return findings;
}

void TagGridDocument::Recheck(const std::vector<GridCell>& cells)
{
    for (const GridCell& cell : cells) {
        std::vector<Finding> findings = check_->CellFindings(cell.row, cell.column);
        if (findings.empty())
            cellFindings_.erase({cell.column, cell.row});
        else
            cellFindings_[{cell.column, cell.row}] = std::move(findings);
    }
    report_.reset();
}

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
            change.cells[*earlier].after = edit.value;
            continue;
        }
        const Variant& now = grid_->At(edit.cell.row, edit.cell.column);
        changeOfCell.insert(key, change.cells.size());
        change.cells.push_back({edit.cell, now, edit.value});
    }
    std::erase_if(change.cells, [](const CellChange& c) { return SameValue(c.before, c.after); });
    if (change.cells.empty()) return {};

    // The new values in place, checked; all taken back when one is an error.
    std::vector<GridCell> cells = Put(change, true);
    const Finding* firstError = nullptr;
    int errors = 0;
    std::vector<std::vector<Finding>> findings;
    findings.reserve(cells.size());
    for (const GridCell& cell : cells) {
        findings.push_back(check_->CellFindings(cell.row, cell.column));
        for (const Finding& finding : findings.back()) {
            if (finding.severity != Severity::Error) continue;
            if (!firstError) firstError = &finding;
            ++errors;
            break;
        }
    }
    if (firstError) {
        const QString text = RefusalText(*firstError, errors - 1);
        Put(change, false);
        throw EditRefused(text);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (findings[i].empty())
            cellFindings_.erase({cells[i].column, cells[i].row});
        else
            cellFindings_[{cells[i].column, cells[i].row}] = std::move(findings[i]);
    }
    report_.reset();

    changes_.resize(done_);
    if (saved_ > done_) saved_ = kUnreachable;
    changes_.push_back(std::move(change));
    ++done_;
    return cells;
}

std::vector<GridCell> TagGridDocument::Put(const Change& change, bool after)
{
    std::vector<GridCell> cells;
    cells.reserve(change.cells.size());
    for (const CellChange& c : change.cells) {
        grid_->At(c.cell.row, c.cell.column) = after ? c.after : c.before;
        cells.push_back(c.cell);
    }
    return cells;
}

const QString& TagGridDocument::UndoText() const
{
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
    std::erase_if(file.formulasWithoutResult, [this](const GridCell& cell) {
        return cell.row <= grid_->Rows() && cell.column <= grid_->Columns() &&
               !grid_->At(cell.row, cell.column).IsEmpty();
    });
    return file;
}

TagList TagGridDocument::TagsOfFile() const
{
    TagList tags;
    for (int c = 2; c <= grid_->Columns(); ++c) {
        if (!IsTagColumn(c)) continue;
        const Variant& name = grid_->At(1, c);
        tags.push_back(ToAnsi(name.Type() == VarType::String ? name.AsString() : ShownText(name)));
    }
    return tags;
}
