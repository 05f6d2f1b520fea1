#pragma once

#include "platform/Dialogs.h"
#include "tagfile/CheckTagFileCommand.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The findings of a check: the counts above a table (severity, cell, tag, parameter, value,
// finding) that sorts by any column, "Show edited values" to add the info rows, "Save Report..."
// (the findings as CSV, through the dialog seam) and "Close". Resizable.
class CheckFindingsDialog : public QDialog {
public:
    CheckFindingsDialog(const TagFileCheckReport& report, const QString& path, QWidget* parent = nullptr);

    QLabel* countsLabel;
    QCheckBox* showEditsBox;
    QTableView* table;
    QPushButton* saveButton;
    QPushButton* closeButton;
    FileDialogSettings saveDialog;  // "Save the Check Report"

    // The text of the shown table's cell, for tests and for what the user reads.
    QString Shown(int row, int column) const;
    int ShownRows() const;

    // Asks where to save and writes the findings shown (with the info rows when they show) as
    // CSV in UTF-8 with a byte order mark, for a spreadsheet; a failure is shown in the error dialog.
    void SaveReport();

private:
    const TagFileCheckReport& report_;
    QSortFilterProxyModel* proxy_;
};

// The window's side of the check command: the open dialog "Select the TAG File to Check" and
// the findings dialog, or the success box when the file has no error and no warning.
class WindowCheckReport : public CheckReportView {
public:
    WindowCheckReport(const FileDialogSettings& openDialog, QWidget* parent) : openDialog_(openDialog), parent_(parent)
    {}
    std::optional<QString> ExecuteOpenCheckDialog() override;
    void ShowCheckReport(const TagFileCheckReport& report, const QString& path) override;

private:
    const FileDialogSettings& openDialog_;
    QWidget* parent_;
};
