#pragma once

#include <QString>
#include <QStringList>

// Cells of a new TAG file that a message names: how many, and the first few by their place
// ("B14 (T1, PARAM13)"), in the order they were added.
class ReportedCells {
public:
    static constexpr int kShown = 5;

    // row and column count from 1, as in the spreadsheet; what: the tag and the parameter.
    void Add(int row, int column, const QString& what);
    // A cell shown as given: a cell of another worksheet, "Notes!B3".
    void Add(const QString& shown);
    // Counts `count` more cells without naming them.
    void AddUnnamed(int count) { count_ += count; }

    int Count() const { return count_; }
    const QStringList& Shown() const { return shown_; }

private:
    int count_ = 0;
    QStringList shown_;
};

// The spreadsheet's name of a cell: column letters and row ("B14", "AA1"), both from 1.
QString CellName(int row, int column);

// The lines that the success text of a command adds about cells that the new file could not
// hold as they were: the cells written with "?" for characters that Windows-1252 cannot hold,
// the error values written as their text, and the numbers that an .xlsx file holds rounded to 16
// significant digits. Each part begins with a blank line, counts its cells and names the first
// few, one a line, then "... and N more"; an empty part says nothing.
QString ChangedCellsText(const ReportedCells& questionMarks, const ReportedCells& errorsAsText,
                         const ReportedCells& roundedNumbers);
