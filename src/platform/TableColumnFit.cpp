/*
 * Fits a column to its header and all its rows when it first comes into view, and marks it in
 * fitted_ so that later scrolling leaves its width alone, even one the user dragged. Scrolling,
 * resizing, showing and model changes all lead to FitShownColumns; model changes first clear the
 * marks they affect. A double-click on a header edge sets the width directly, with the lower limit
 * only.
 */
#include "TableColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>

TableColumnFit::TableColumnFit(QTableView* view, int leastWidth, int mostWidth)
    : QObject(view), view_(view), leastWidth_(leastWidth), mostWidth_(mostWidth)
{
    QHeaderView* header = view->horizontalHeader();
    // The view's own double-click fits to the rows in view only, with no limit.
    disconnect(header, SIGNAL(sectionHandleDoubleClicked(int)), view, nullptr);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int column) { view_->setColumnWidth(column, std::max(leastWidth_, ContentWidth(column))); });
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { FitShownColumns(); });
    viewport_ = view->viewport();
    viewport_->installEventFilter(this);
    ConnectModel();
}

void TableColumnFit::ConnectModel()
{
    QAbstractItemModel* model = view_->model();
    if (!model) return;
    const auto all = [this] {
        // Marks go by column index, which an inserted, removed or moved column shifts, so all are
        // dropped.
        fitted_.clear();
        // After the view has taken the new columns in.
        QTimer::singleShot(0, this, [this] { FitShownColumns(); });
    };
    connect(model, &QAbstractItemModel::modelReset, this, all);
    connect(model, &QAbstractItemModel::layoutChanged, this, all);
    connect(model, &QAbstractItemModel::columnsInserted, this, all);
    connect(model, &QAbstractItemModel::columnsRemoved, this, all);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                Unfit(topLeft.column(), bottomRight.column());
            });
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                // For the vertical header the numbers are rows and must not be taken for columns.
                if (orientation == Qt::Horizontal) Unfit(first, last);
            });
}

bool TableColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport's events reach here while the view is destroyed too: only its two are asked.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == viewport_) FitShownColumns();
    return QObject::eventFilter(watched, event);
}

void TableColumnFit::Unfit(int first, int last)
{
    // Columns beyond the end of fitted_ have no mark to clear; FitShownColumns adds them as not
    // fitted.
    for (int c = std::max(first, 0); c <= last && c < static_cast<int>(fitted_.size()); ++c)
        fitted_[static_cast<size_t>(c)] = false;
    FitShownColumns();
}

// Needs a model. It asks for the size of every row's cell, so the cost grows with the row count;
// the marks keep scrolling from repeating it.
int TableColumnFit::ContentWidth(int column) const
{
    const QAbstractItemModel* model = view_->model();
    int width = view_->horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < model->rowCount(); ++row)
        width = std::max(width, view_->sizeHintForIndex(model->index(row, column)).width() + 1);
    return width;
}

void TableColumnFit::FitShownColumns()
{
    const QAbstractItemModel* model = view_->model();
    // Setting a width can move the scroll bar, whose signal calls back here; fitting_ turns that
    // nested call away.
    if (!model || fitting_) return;
    const int columns = model->columnCount();
    if (columns == 0) return;
    fitting_ = true;
    fitted_.resize(static_cast<size_t>(columns), false);
    // A column fitted narrower brings the next into view: fit until the view is full.
    for (int pass = 0; pass < 8; ++pass) {
        const int first = std::max(0, view_->columnAt(0));
        int last = view_->columnAt(view_->viewport()->width() - 1);
        if (last < 0) last = columns - 1;
        bool changed = false;
        for (int c = first; c <= last; ++c) {
            if (fitted_[static_cast<size_t>(c)]) continue;
            fitted_[static_cast<size_t>(c)] = true;
            // With limits of 40 and 300, contents of 25, 120 and 900 pixels give widths of 40, 120
            // and 300.
            view_->setColumnWidth(c, std::clamp(ContentWidth(c), leastWidth_, mostWidth_));
            changed = true;
        }
        if (!changed) break;
    }
    fitting_ = false;
}
