#pragma once

#include "platform/Dialogs.h"
#include "platform/UserInterface.h"
#include "tagedit/TagGridDocument.h"
#include "tagfile/CheckTagFileCommand.h"

#include <QDialog>
#include <memory>
#include <vector>

class FindingsFilter;
class FindingsModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TagColumnFilter;
class TagGridModel;
class TagGridView;
class TCGauge;
class TStatusBar;

// Where a TAG file is worked on after the check: the grid as the file holds it (parameters as
// rows, tags as columns, the tag names and parameter names as headers that stay in view), the
// findings beside it with their counts, marks on the cells, and the edits the rules allow,
// undoable, saved as the update writes. It is the UserInterface of its own saves (status bar,
// gauge, boxes). Modal over the main window: the default values and the separator it was
// checked with stay as they were while it is open.
class TagGridWindow : public QDialog, public UserInterface {
public:
    TagGridWindow(std::unique_ptr<TagGridDocument> document, const QString& path, QWidget* parent = nullptr);
    ~TagGridWindow() override;

    // The findings' side, as the check shows them.
    QLabel* countsLabel;
    QCheckBox* showEditsBox;
    QTableView* findingsTable;
    QPushButton* saveReportButton;
    // The grid's side.
    TagGridView* grid;
    QLineEdit* tagFilterEdit;  // a pattern of tag names, "*" and "?"
    QComboBox* showCombo;      // all tags, tags with findings, tags with edits
    QLineEdit* findTagEdit;    // Ctrl+F: the next tag whose name holds the text
    QPushButton* undoButton;
    QPushButton* redoButton;
    QPushButton* setValueButton;
    QPushButton* defaultButton;
    QPushButton* saveButton;
    QPushButton* saveAsButton;
    QPushButton* closeButton;
    TStatusBar* statusBar;
    TCGauge* gauge;
    FileDialogSettings saveReportDialog;  // "Save the Check Report"
    FileDialogSettings saveAsDialog;      // "Save the TAG File As"

    const TagGridDocument& Document() const { return *document_; }
    const QString& Path() const { return path_; }
    TagGridModel& Model() { return *model_; }

    // The findings table's shown text, for tests and for what the user reads.
    QString Shown(int row, int column) const;
    int ShownRows() const;

    // The work of the buttons and keys.
    void Copy();
    void Paste();
    void DeleteSelection();
    void SetValueOfSelection();
    void BackToDefault();
    void Undo();
    void Redo();
    bool Save();
    bool SaveAs();
    void FindTag(const QString& text);
    // Selects the cell (or the tag's column, or the parameter's row) of the shown finding.
    void SelectFinding(int shownRow);
    // Asks where to save and writes the findings shown as CSV (UTF-8 with a byte order mark).
    void SaveReport();
    // The cell the grid's current index is, if any.
    std::optional<GridCell> CurrentCell() const;

    // UserInterface, for the saves.
    void MessageBox(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text) override;
    void ErrorDialog(const QString& text) override;
    std::optional<QString> ExecuteOpenDialog() override { return std::nullopt; }
    std::optional<QString> ExecuteOpenTagFileDialog() override { return std::nullopt; }
    std::optional<QString> ExecuteSaveDialog(const SaveDialogSettings&) override { return std::nullopt; }
    void SetStatusText(const QString& text) override;
    Gauge& ProgressGauge() override;
    void ProcessMessages() override;
    void SetCursor(ScreenCursor cursor) override;
    QString ProgramFolder() const override { return {}; }
    AnsiString SeparatorText() const override { return document_->Separator(); }

    // Closing with unsaved changes asks first: save, drop them, or stay.
    void done(int result) override;

private:
    void Refresh();
    void ApplyFilter();
    // The status bar's field of the selection and the current cell.
    void ShowWhere();
    std::vector<GridCell> SelectedValueCells() const;
    void Change(const std::vector<CellEdit>& edits, const QString& what, const QString& refusal);
    bool SaveTo(const QString& path);

    std::unique_ptr<TagGridDocument> document_;
    QString path_;
    TagGridModel* model_;
    TagColumnFilter* columns_;
    FindingsModel* findingsModel_;
    FindingsFilter* findings_;
    QWidget* content_;     // everything but the status bar: greyed while a save runs
    bool saving_ = false;  // a save runs (it lets events be handled)
};

// The window's side of the check command: the open dialog "Select the TAG File to Check", then
// the file in the grid window with its findings.
class WindowCheckReport : public CheckReportView {
public:
    WindowCheckReport(const FileDialogSettings& openDialog, QWidget* parent) : openDialog_(openDialog), parent_(parent)
    {}
    std::optional<QString> ExecuteOpenCheckDialog() override;
    void ShowCheckReport(const TagFileCheckReport& report, const QString& path, const ExistingTagFile& file) override;

private:
    const FileDialogSettings& openDialog_;
    QWidget* parent_;
};
