/*
 * Measures one column over the visible rows and sets its width along two paths. Scrolling,
 * resizing and showing call Widen at once; model signals go through FitLater, which sets the
 * measured width outright.
 */
#include "RowsInViewColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>

RowsInViewColumnFit::RowsInViewColumnFit(QTableView* view, int column)
    : QObject(view), view_(view), viewport_(view->viewport()), column_(column)
{
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Widen(); });
    viewport_->installEventFilter(this);
    // The signals are tied to the model the view has now, so the view needs its model before this
    // object is made.
    if (QAbstractItemModel* model = view->model()) {
        const auto rowsChanged = [this] { FitLater(); };
        connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, rowsChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, rowsChanged);
    }
    FitLater();
}

bool RowsInViewColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport's events reach here while the view is destroyed too: only its two are asked.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == viewport_) Widen();
    return QObject::eventFilter(watched, event);
}

int RowsInViewColumnFit::WidthInView() const
{
    const QAbstractItemModel* model = view_->model();
    int width = view_->horizontalHeader()->sectionSizeHint(column_);
    const int rows = model ? model->rowCount() : 0;
    if (rows == 0) return width;
    // rowAt gives -1 where no row lies, and last then becomes the final row: with 10 rows filling
    // half the viewport, first is 0 and last is 9.
    const int first = std::max(0, view_->rowAt(0));
    int last = view_->rowAt(view_->viewport()->height() - 1);
    if (last < 0) last = rows - 1;
    for (int row = first; row <= last; ++row)
        width = std::max(width, view_->sizeHintForIndex(model->index(row, column_)).width() + 1);
    return width;
}

void RowsInViewColumnFit::Widen()
{
    const int width = WidthInView();
    if (width > view_->columnWidth(column_)) view_->setColumnWidth(column_, width);
}

void RowsInViewColumnFit::FitLater()
{
    // A filter's change comes as many signals, and the view takes the new rows in after them.
    if (fitPending_) return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the width is set, so that a signal arriving from then on can queue
        // another fit.
        fitPending_ = false;
        view_->setColumnWidth(column_, WidthInView());
    });
}
