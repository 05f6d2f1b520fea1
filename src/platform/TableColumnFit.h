#pragma once

#include <QObject>
#include <vector>

class QTableView;

// Fits a table view's columns to their contents, as a spreadsheet user expects of long names:
// each column, the header's text and every row's cell, between a least and a most width (a
// longer text is cut there, and shows whole in a double-clicked column). A column is fitted
// when it first comes into view and again when its cells or its header change, so that a table
// of thousands of columns costs only the columns seen. A double-click on a header's edge fits
// its column to all of its contents. Lives as long as the view (its child).
class TableColumnFit : public QObject {
public:
    TableColumnFit(QTableView* view, int leastWidth, int mostWidth);

    // Fits the columns in view that are not fitted yet, as their contents are now.
    void FitShownColumns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int ContentWidth(int column) const;
    void Unfit(int first, int last);
    void ConnectModel();

    QTableView* view_;
    QObject* viewport_;
    int leastWidth_;
    int mostWidth_;
    std::vector<bool> fitted_;  // by the model's column
    bool fitting_ = false;
};
