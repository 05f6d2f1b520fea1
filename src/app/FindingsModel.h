#pragma once

#include "tagfile/TagFileCheck.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <vector>

// The findings of a check as a table: severity, cell, tag, parameter, value, finding. Sorts by
// kSortRole: the severity by its weight, a cell by column, then row.
class FindingsModel : public QAbstractTableModel {
public:
    enum Column { kSeverity, kCell, kTag, kParameter, kValue, kFinding, kColumns };
    static constexpr int kSortRole = Qt::UserRole;

    FindingsModel(const std::vector<Finding>* findings, QObject* parent);

    // Shows another list (the same one after it changed).
    void Reset(const std::vector<Finding>* findings);
    const Finding& At(int row) const { return (*findings_)[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<Finding>* findings_;
    // The cells' sort keys, made once per list when the table is first sorted by cell: a sort
    // of 49,000 findings asks for them a million times.
    mutable std::vector<QString> cellKeys_;
};

// Hides the info rows (the edited values) unless they are asked for.
class FindingsFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetShowEdits(bool show);
    bool ShowsEdits() const { return showEdits_; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    bool showEdits_ = false;
};

// A cell reference's sort key: by column, then row (B2 before B10 before AA1); column A, row 1
// and other worksheets after every cell.
QString CellSortKey(const QString& cell);
