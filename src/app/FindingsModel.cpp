/*
 * Serves a list of findings to Qt's views and sorts or filters it through a proxy. The model only
 * points at the caller's list, which must outlive its use here and be announced through Reset when
 * it changes. Sorting asks data() for kSortRole, which gives numbers for severity, padded keys for
 * cells and the shown text for other columns.
 */
#include "FindingsModel.h"

#include "tagfile/CheckReportText.h"

#include <QRegularExpression>

QString CellSortKey(const QString& cell)
{
    static const QRegularExpression reference(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    const QRegularExpressionMatch match = reference.match(cell);
    if (!match.hasMatch()) return u'~' + cell;
    int column = 0;
    // Reads the letters as base 26 with A as 1: AA1 gives 1 * 26 + 1 = 27 and the key "0000027
    // 00000001", after B10's "0000002 00000010". The zero padding makes text order match number
    // order, and '~' sorts after the digits.
    for (const QChar letter : match.capturedView(1)) column = column * 26 + (letter.unicode() - u'A' + 1);
    return QStringLiteral("%1 %2")
        .arg(column, 7, 10, QLatin1Char('0'))
        .arg(match.capturedView(2).toInt(), 8, 10, QLatin1Char('0'));
}

FindingsModel::FindingsModel(const std::vector<Finding>* findings, QObject* parent)
    : QAbstractTableModel(parent), findings_(findings)
{}

void FindingsModel::Reset(const std::vector<Finding>* findings)
{
    beginResetModel();
    findings_ = findings;
    // data() rebuilds the keys only when the counts differ, so a changed list of equal length
    // would otherwise keep stale ones.
    cellKeys_.clear();
    endResetModel();
}

int FindingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(findings_->size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant FindingsModel::data(const QModelIndex& index, int role) const
{
    const Finding& finding = At(index.row());
    if (role == kSortRole) {
        if (index.column() == kSeverity) return static_cast<int>(finding.severity);
        if (index.column() == kCell) {
            if (cellKeys_.size() != findings_->size()) {
                cellKeys_.clear();
                cellKeys_.reserve(findings_->size());
                for (const Finding& f : *findings_) cellKeys_.push_back(CellSortKey(f.cell));
            }
            return cellKeys_[static_cast<size_t>(index.row())];
        }
    }
    // A finding's text and a value cut by the column show whole in the tooltip.
    if (role == Qt::ToolTipRole && (index.column() == kFinding || index.column() == kValue)) role = Qt::DisplayRole;
    if (role != Qt::DisplayRole && role != kSortRole) return {};
    switch (index.column()) {
    case kSeverity: return SeverityText(finding.severity);
    case kCell: return finding.cell;
    case kTag: return finding.tag;
    case kParameter: return finding.parameter;
    case kValue: return finding.value.value_or(QString());
    case kFinding: return finding.text;
    }
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const names[kColumns] = {"Severity", "Cell", "Tag", "Parameter", "Value", "Finding"};
    return QString::fromLatin1(names[section]);
}

void FindingsFilter::SetShowEdits(bool show)
{
    showEdits_ = show;
    invalidateFilter();
}

// The row is the source model's, and the cast requires that source to be a FindingsModel.
bool FindingsFilter::filterAcceptsRow(int row, const QModelIndex&) const
{
    return showEdits_ || static_cast<const FindingsModel*>(sourceModel())->At(row).severity != Severity::Info;
}
