/*
 * Puts a document's grid behind Qt's table interface and filters its columns for the view. Model
 * index (0, 0) is grid cell (2, 2), because grid row 1 and column 1 serve as headers, so numbers
 * shift by 2 between the two. Values, marks and findings are read from the document on request and
 * not kept here. Edits, undo and redo go to the document, which returns the cells it changed, and
 * those become repaint signals and then the onChanged call. The column filter keeps its own list
 * of matches and needs setting again after the model gets another document.
 */
#include "TagGridModel.h"

#include "CellMarkLook.h"
#include "tagedit/TypedCellValue.h"
#include "tagfile/CellNames.h"
#include "tagfile/CheckReportText.h"

#include <QFont>
#include <QPalette>
#include <algorithm>

namespace {
// A cell's tooltip: where it is, then a line for each finding.
QString Tooltip(const TagGridDocument& document, GridCell cell, QString where)
{
    // An edited value's info finding says what a new file would hold, which the cell's tooltip
    // says for every value cell.
    for (const Finding& finding : document.FindingsOf(cell))
        if (finding.severity != Severity::Info)
            where += u'\n' + SeverityText(finding.severity) + QStringLiteral(": ") + finding.text;
    return where;
}

QVariant MarkDecoration(uint8_t marks) { return marks ? QVariant(MarkIcon(marks)) : QVariant(); }
}  // namespace

TagGridModel::TagGridModel(TagGridDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(&document)
{}

void TagGridModel::Reset(TagGridDocument& document)
{
    // The old document must still exist here, as listeners to the reset may read it. Views drop
    // their selection and current cell, so a caller that wants them back restores them.
    beginResetModel();
    document_ = &document;
    endResetModel();
}

int TagGridModel::rowCount(const QModelIndex& parent) const
{
    // A grid of 5 rows has 4 below its header row; max turns the -1 of an empty grid into 0.
    return parent.isValid() ? 0 : std::max(0, document_->Grid().Rows() - 1);
}

int TagGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(0, document_->Grid().Columns() - 1);
}

QVariant TagGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const GridCell cell = CellOf(index);
    switch (role) {
    case Qt::DisplayRole: return ShownText(document_->Grid().At(cell.row, cell.column));
    // Made with the same comma setting that setData parses the typed text with; the two must
    // agree.
    case Qt::EditRole: return EditableText(document_->Grid().At(cell.row, cell.column), document_->CommaSeparated());
    case Qt::ToolTipRole: {
        QString where = CellName(cell);
        // What a value cell would hold in a new file, beside what it holds.
        if (document_->IsValueCell(cell)) {
            const QString created = ShownText(document_->CreatedValue(cell));
            where += created.isEmpty() ? QStringLiteral("\nA new file would leave it empty")
                                       : QStringLiteral("\nA new file would hold \"%1\"").arg(created);
        }
        return Tooltip(*document_, cell, where);
    }
    case Qt::DecorationRole: return MarkDecoration(document_->MarksOf(cell));
    case Qt::BackgroundRole: {
        // MarkBackground can return an invalid colour; an empty QVariant then leaves the view its
        // own background.
        const QColor color = MarkBackground(document_->MarksOf(cell));
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::FontRole:
        // Marks are bit flags, so an edited cell that also has a finding still turns italic.
        if (document_->MarksOf(cell) & kEditedMark) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // What no edit may change (an extra row, a column right of the grid) is greyed.
        if (!document_->IsValueCell(cell)) return QPalette().color(QPalette::Disabled, QPalette::Text);
        return {};
    default: return {};
    }
}

QVariant TagGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Column section 0 is grid cell (1, 2), the first tag's name; row section 0 is (2, 1), the
    // first name in column A.
    const GridCell cell = orientation == Qt::Horizontal ? GridCell{1, section + 2} : GridCell{section + 2, 1};
    if (cell.row > document_->Grid().Rows() || cell.column > document_->Grid().Columns()) return {};
    switch (role) {
    case Qt::DisplayRole: return ShownText(document_->Grid().At(cell.row, cell.column));
    case Qt::ToolTipRole: {
        if (orientation == Qt::Horizontal)
            return Tooltip(*document_, cell, QStringLiteral("Column %1").arg(ColumnName(cell.column)));
        QString where = QStringLiteral("Row %1").arg(cell.row);
        // A parameter's row says its default and what its values are held to.
        if (const int k = document_->ParameterOfRow(cell.row); k >= 0) {
            const QString& value = document_->ParameterDefault(k);
            where += value.isEmpty() ? QStringLiteral("\nNo default value")
                                     : QStringLiteral("\nDefault value: \"%1\"").arg(value);
            const QString rule = document_->ParameterRuleText(k);
            if (!rule.isEmpty()) where += QStringLiteral("\nValues: ") + rule;
        }
        return Tooltip(*document_, cell, where);
    }
    case Qt::DecorationRole: return MarkDecoration(document_->MarksOf(cell));
    default: return {};
    }
}

Qt::ItemFlags TagGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The test that greys a cell also withholds the editable flag, so look and behaviour agree.
    if (document_->IsValueCell(CellOf(index))) flags |= Qt::ItemIsEditable;
    return flags;
}

bool TagGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    const GridCell cell = CellOf(index);
    try {
        Change({{cell, TypedCellValue(value.toString(), document_->CommaSeparated())}},
               QStringLiteral("Typing in ") + CellName(cell));
        return true;
    } catch (const EditRefused& refused) {
        // This runs inside the view's commitData, which looks at its keep-open flag once setData
        // has returned; the handler has to raise it before then.
        if (onRefused) onRefused(refused.Message());
        return false;
    }
}

void TagGridModel::Change(const std::vector<CellEdit>& edits, const QString& what)
{
    // When Apply throws, Changed is not reached, so a refused edit sends no signal.
    Changed(document_->Apply(edits, what));
}

void TagGridModel::Undo() { Changed(document_->Undo()); }

void TagGridModel::Redo() { Changed(document_->Redo()); }

void TagGridModel::MarksChanged()
{
    // The last index is the count less 1, so an empty grid has no corners to name and sends
    // nothing. onChanged is not called here: the caller refreshes what else depends on the marks.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void TagGridModel::Changed(const std::vector<GridCell>& cells)
{
    if (cells.empty()) return;
    // One signal for the rectangle around the cells: a value set across 16,000 tags is one
    // repaint, not 16,000.
    GridCell first = cells.front();
    GridCell last = cells.front();
    for (const GridCell& cell : cells) {
        // Cells (3, 5) and (7, 2) give the rectangle from (3, 2) to (7, 5).
        first = {std::min(first.row, cell.row), std::min(first.column, cell.column)};
        last = {std::max(last.row, cell.row), std::max(last.column, cell.column)};
    }
    emit dataChanged(IndexOf(first), IndexOf(last));
    // Column headers show marks too, and an edit can change them; sections are grid columns less
    // 2.
    emit headerDataChanged(Qt::Horizontal, first.column - 2, last.column - 2);
    if (onChanged) onChanged();
}

void TagColumnFilter::SetFilter(const QString& pattern, Show show)
{
    pattern_ = pattern;
    show_ = show;
    matching_.clear();
    if (!pattern.isEmpty()) {
        const TagGridDocument& document = static_cast<TagGridModel*>(sourceModel())->Document();
        // One entry more than there are columns, so that grid columns, which count from 1, index
        // it directly: 14 columns need an entry 14.
        matching_.assign(static_cast<size_t>(document.Grid().Columns()) + 1, false);
        for (const int c : document.ColumnsOfTags(pattern)) matching_[static_cast<size_t>(c)] = true;
    }
    invalidateFilter();
}

std::vector<int> TagColumnFilter::ShownColumns() const
{
    std::vector<int> columns;
    const int shown = columnCount();
    columns.reserve(static_cast<size_t>(shown));
    if (rowCount() == 0) {
        // No row to map through: the shown columns are the source's accepted ones, in order.
        for (int c = 0; c < sourceModel()->columnCount(); ++c)
            if (filterAcceptsColumn(c, {})) columns.push_back(c + 2);
        return columns;
    }
    // Any row does for the mapping. Shown column 0 over source column 3 is grid column 5.
    for (int c = 0; c < shown; ++c) columns.push_back(mapToSource(index(0, c)).column() + 2);
    return columns;
}

bool TagColumnFilter::filterAcceptsColumn(int column, const QModelIndex&) const
{
    if (pattern_.isEmpty() && show_ == Show::AllTags) return true;
    auto* model = static_cast<TagGridModel*>(sourceModel());
    TagGridDocument& document = model->Document();
    const int c = column + 2;
    if (c > document.LastTagColumn()) return false;
    // matching_ is of the document the filter was last set for; a document shown since (the
    // file read again after a save) is filtered again once the window sets the filter anew.
    if (!pattern_.isEmpty() && (static_cast<size_t>(c) >= matching_.size() || !matching_[static_cast<size_t>(c)]))
        return false;
    switch (show_) {
    case Show::AllTags: return true;
    case Show::WithFindings: return document.ColumnMarks(c) & (kErrorMark | kWarningMark);
    case Show::WithEdits: return document.ColumnMarks(c) & kEditedMark;
    }
    return true;
}
