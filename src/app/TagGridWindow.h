#pragma once

#include "platform/Dialogs.h"
#include "platform/UserInterface.h"
#include "tagedit/ShownGrid.h"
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
class ServerCheckDialog;
class TagColumnFilter;
class TagGridModel;
class TagGridView;
class TCGauge;
class TStatusBar;

// Where a TAG file is worked on after the check: the grid as the file holds it (parameters as
// rows, tags as columns, the tag names and parameter names as headers that stay in view), the
// findings beside it with their counts, marks on the cells, and the edits the rules allow,
// undoable, saved as the update writes. It builds its widgets, wires them to the document
// (TagGridDocument: the rules, undo), to the view's terms (ShownGrid: selections, blocks,
// finding a tag) and to the save (SaveTagGrid), and shows what they answer; it is the
// UserInterface of its own saves (status bar, gauge, boxes). Not modal: the main window stays
// usable and other TAG files can be open beside it, since the document carries the default
// values and the separator it was checked with; a save takes the program's one turn to run
// (ExclusiveRun). The widgets keep the object names that the members below give them.
class TagGridWindow : public QDialog, public UserInterface {
public:
    TagGridWindow(std::unique_ptr<TagGridDocument> document, const QString& path, QWidget* parent = nullptr);
    ~TagGridWindow() override;

    const TagGridDocument& Document() const { return *document_; }
    const QString& Path() const { return path_; }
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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Refresh();
    void ApplyFilter();
    // The status bar's field of the selection and the current cell.
    void ShowWhere();
    // The grid as the view shows it now, and the view's selection and current place in its terms.
    ShownGrid Shown() const;
    std::vector<ShownPosition> SelectedPlaces() const;
    std::optional<ShownPosition> CurrentPlace() const;
    std::vector<GridCell> SelectedValueCells() const;
    void Change(const std::vector<CellEdit>& edits, const QString& what, const QString& refusal);

    // The work of the buttons and keys.
    void Copy(bool withHeaders = false);
    void Cut();
    // Asks for a cell (CellToGoTo) and makes it the current cell, its tag shown.
    void GoToCell();
    void Paste();
    void DeleteSelection();
    void SetValueOfSelection();
    void BackToDefault();
    void FindTag(const QString& text);
    // Selects the cell (or the tag's column, or the parameter's row) of the shown finding.
    void SelectFinding(int shownRow);
    // Opens the check against the plant's server (ServerCheckDialog), modal to the window while it
    // runs; its findings join the grid's own (TagGridDocument::SetServerFindings).
    void CheckAgainstServer();
    // Asks where to save and writes the findings shown as CSV (SaveFindingsCsv).
    void SaveReport();
    // Takes an edit still open before a save or a close; false, said in the status bar, when
    // its value is refused and the editor stays open.
    bool CommitEdit();
    bool Save();
    bool SaveAs();
    bool SaveTo(const QString& path);

    std::unique_ptr<TagGridDocument> document_;
    QString path_;
    TagGridModel* model_;
    TagColumnFilter* columns_;
    FindingsModel* findingsModel_;
    FindingsFilter* findings_;
    // The findings' side, as the check shows them.
    QLabel* countsLabel_;
    QCheckBox* showEditsBox_;
    QTableView* findingsTable_;
    QPushButton* checkServerButton_;
    QPushButton* saveReportButton_;
    ServerCheckDialog* serverCheck_ = nullptr;  // made when first asked for: it keeps its settings
    // The grid's side.
    TagGridView* grid_;
    QLineEdit* tagFilterEdit_;  // a pattern of tag names, "*" and "?"
    QComboBox* showCombo_;      // all tags, tags with findings, tags with edits
    QLineEdit* findTagEdit_;    // Ctrl+F: the next tag whose name holds the text
    QPushButton* undoButton_;
    QPushButton* redoButton_;
    QPushButton* setValueButton_;
    QPushButton* defaultButton_;
    QPushButton* saveButton_;
    QPushButton* saveAsButton_;
    QPushButton* closeButton_;
    TStatusBar* statusBar_;
    TCGauge* gauge_;
    FileDialogSettings saveReportDialog_;  // "Save the Check Report"
    FileDialogSettings saveAsDialog_;      // "Save the TAG File As"
    QWidget* content_;                     // everything but the status bar: greyed while a save runs
    bool saving_ = false;                  // a save runs (it lets events be handled)
};

// The window's side of the check command: the open dialog "Select the TAG File to Check", then
// the file in a grid window of its own with its findings, shown beside the main window (the
// check ends there); it is deleted when it is closed.
class WindowCheckReport : public CheckReportView {
public:
    WindowCheckReport(const FileDialogSettings& openDialog, QWidget* parent) : openDialog_(openDialog), parent_(parent)
    {}
    std::optional<QString> ExecuteOpenCheckDialog() override;
    void ShowCheckReport(const TagFileCheckReport& report, const CheckedTagFile& checked) override;

private:
    const FileDialogSettings& openDialog_;
    QWidget* parent_;
};
