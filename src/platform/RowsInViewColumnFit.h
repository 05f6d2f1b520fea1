#pragma once

#include <QObject>

class QTableView;

// Keeps one column of a table view as wide as its header and the widest of its cells in view,
// so that a long text shows whole (the view scrolling sideways when the column is wider than
// it): a list of 49,000 rows costs only the few dozen rows in view. When the rows change (a
// reset, a sort, a filter, rows added or removed) the column is fitted again on the next turn
// of the event loop, narrower too; as the view scrolls or grows it only widens, so that the
// column keeps still under the user's eye. Lives as long as the view (its child).
class RowsInViewColumnFit : public QObject {
public:
    RowsInViewColumnFit(QTableView* view, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widest of the header and the cells of the rows in view.
    int WidthInView() const;
    void Widen();
    void FitLater();

    QTableView* view_;
    QObject* viewport_;
    int column_;
    bool fitPending_ = false;
};
