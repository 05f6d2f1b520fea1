#include "TagGridWindow.h"

#include "FindingsModel.h"
#include "TagGridModel.h"
#include "TagGridView.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/Application.h"
#include "platform/AtomicFile.h"
#include "platform/CGauge.h"
#include "platform/Cursor.h"
#include "platform/EventHandlers.h"
#include "platform/StatusBar.h"
#include "tagedit/TabSeparatedText.h"
#include "tagedit/TagGridSave.h"
#include "tagedit/TagPattern.h"
#include "tagedit/TypedCellValue.h"
#include "tagfile/CellNames.h"
#include "tagfile/CheckReportText.h"
#include "tagfile/ExistingTagFile.h"
#include "tagfile/FileNameExtension.h"
#include "tagfile/TagNameSeparator.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setToolTip(tip);
    return button;
}

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// One side of the window: a row of controls above a table that takes the height, a row below.
QWidget* Side(QWidget* parent, QLayout* top, QWidget* table, QLayout* bottom)
{
    auto* side = new QWidget(parent);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addLayout(bottom);
    return side;
}
}  // namespace

TagGridWindow::TagGridWindow(std::unique_ptr<TagGridDocument> document, const QString& path, QWidget* parent)
    : QDialog(parent), document_(std::move(document)), path_(path)
{
    setObjectName(QStringLiteral("TagGridWindow"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(false);

    // The grid's side.
    model_ = new TagGridModel(*document_, this);
    columns_ = new TagColumnFilter(this);
    columns_->setSourceModel(model_);
    grid = new TagGridView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(columns_);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultSectionSize(110);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setMinimumWidth(120);

    tagFilterEdit = new QLineEdit(this);
    tagFilterEdit->setObjectName(QStringLiteral("tagFilterEdit"));
    tagFilterEdit->setPlaceholderText(QStringLiteral("all tags (FIC*, T?01...)"));
    tagFilterEdit->setClearButtonEnabled(true);
    tagFilterEdit->setToolTip(
        QStringLiteral("Shows the tags whose names match: * stands for any characters, ? for "
                       "one; letter case counts"));
    showCombo = new QComboBox(this);
    showCombo->setObjectName(QStringLiteral("showCombo"));
    showCombo->addItems(
        {QStringLiteral("All tags"), QStringLiteral("Tags with findings"), QStringLiteral("Tags with edited values")});
    findTagEdit = new QLineEdit(this);
    findTagEdit->setObjectName(QStringLiteral("findTagEdit"));
    findTagEdit->setPlaceholderText(QStringLiteral("Find tag (Ctrl+F)"));
    findTagEdit->setToolTip(
        QStringLiteral("Enter goes to the next tag whose name holds the text (or matches it, "
                       "with * or ?)"));

    undoButton = MakeButton(this, "undoButton", QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"));
    redoButton = MakeButton(this, "redoButton", QStringLiteral("&Redo"), QStringLiteral("Ctrl+Y"));
    setValueButton = MakeButton(this, "setValueButton", QStringLiteral("Set &Value..."),
                                QStringLiteral("Puts one value into every selected cell: select a parameter's row "
                                               "(its name) to set it for every tag shown"));
    defaultButton = MakeButton(this, "defaultButton", QStringLiteral("Back to &Default"),
                               QStringLiteral("Puts into the selected cells what a new TAG file would hold"));
    saveButton =
        MakeButton(this, "saveButton", QStringLiteral("&Save"),
                   QStringLiteral("Ctrl+S; the previous file is kept beside it, \".bak\" before its extension"));
    saveAsButton = MakeButton(this, "saveAsButton", QStringLiteral("Save &As..."),
                              QStringLiteral("Saves as another file: .xlsx, .xls or .csv"));
    closeButton = MakeButton(this, "closeButton", QStringLiteral("Close"), QString());

    // The findings' side.
    countsLabel = new QLabel(this);
    countsLabel->setObjectName(QStringLiteral("countsLabel"));
    countsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    countsLabel->setWordWrap(true);
    showEditsBox = new QCheckBox(QStringLiteral("Show edited values"), this);
    showEditsBox->setObjectName(QStringLiteral("showEditsBox"));
    findingsModel_ = new FindingsModel(&document_->Report().findings, this);
    findings_ = new FindingsFilter(this);
    findings_->setSourceModel(findingsModel_);
    findings_->setSortRole(FindingsModel::kSortRole);
    findingsTable = new QTableView(this);
    findingsTable->setObjectName(QStringLiteral("findingsTable"));
    findingsTable->setModel(findings_);
    findingsTable->setSortingEnabled(true);
    findingsTable->sortByColumn(-1, Qt::AscendingOrder);  // the check's own order until a heading is clicked
    findingsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    findingsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    findingsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findingsTable->verticalHeader()->hide();
    findingsTable->verticalHeader()->setDefaultSectionSize(findingsTable->fontMetrics().height() + 6);
    findingsTable->horizontalHeader()->setStretchLastSection(true);
    findingsTable->setWordWrap(false);
    const int columnWidths[] = {60, 50, 80, 120, 100};
    for (int c = 0; c < FindingsModel::kFinding; ++c) findingsTable->setColumnWidth(c, columnWidths[c]);
    saveReportButton = MakeButton(this, "saveReportButton", QStringLiteral("Save &Report..."),
                                  QStringLiteral("Saves the findings shown as a CSV file"));

    statusBar = new TStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setFixedHeight(fontMetrics().height() + 8);
    statusBar->AddPanel({520, QString(), Qt::AlignLeft});
    statusBar->AddPanel({300, QString(), Qt::AlignLeft});
    gauge = new TCGauge(this);
    gauge->setObjectName(QStringLiteral("gauge"));
    gauge->setFixedSize(120, 18);
    gauge->SetForeColor(QColor(0, 0, 160));
    gauge->SetBackColor(palette().color(QPalette::Button));
    gauge->hide();

    // Layout.
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Tags:"), this));
    filters->addWidget(tagFilterEdit, 2);
    filters->addWidget(showCombo);
    filters->addSpacing(12);
    filters->addWidget(findTagEdit, 1);
    auto* gridButtons = new QHBoxLayout;
    for (QPushButton* button : {undoButton, redoButton, setValueButton, defaultButton}) gridButtons->addWidget(button);
    gridButtons->addStretch(1);
    gridButtons->addWidget(saveButton);
    gridButtons->addWidget(saveAsButton);

    auto* findingsTop = new QHBoxLayout;
    findingsTop->addWidget(countsLabel, 1);
    findingsTop->addWidget(showEditsBox, 0, Qt::AlignBottom);
    auto* findingsButtons = new QHBoxLayout;
    findingsButtons->addStretch(1);
    findingsButtons->addWidget(saveReportButton);
    findingsButtons->addWidget(closeButton);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    content_ = splitter;
    splitter->addWidget(Side(this, filters, grid, gridButtons));
    splitter->addWidget(Side(this, findingsTop, findingsTable, findingsButtons));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(statusBar, 1);
    bottom->addWidget(gauge);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(1280, 720);
    splitter->setSizes({780, 500});

    saveReportDialog.title = QStringLiteral("Save the Check Report");
    saveReportDialog.filters = {{QStringLiteral("Comma-separated text (*.csv)"), QStringLiteral("*.csv")}};
    saveReportDialog.defaultExt = QStringLiteral("csv");
    saveReportDialog.overwritePrompt = true;
    saveAsDialog.title = QStringLiteral("Save the TAG File As");
    saveAsDialog.filters = {{QStringLiteral("Excel workbook (*.xlsx)"), QStringLiteral("*.xlsx")},
                            {QStringLiteral("Excel 97-2003 workbook (*.xls)"), QStringLiteral("*.xls")},
                            {QStringLiteral("Comma-separated text (*.csv)"), QStringLiteral("*.csv")}};
    saveAsDialog.overwritePrompt = true;

    // The work.
    grid->onCopy = [this] { Copy(); };
    grid->onPaste = [this] { Paste(); };
    grid->onDelete = [this] { DeleteSelection(); };
    grid->onUndo = [this] { Undo(); };
    grid->onRedo = [this] { Redo(); };
    model_->onChanged = [this] { Refresh(); };
    model_->onRefused = [this](const QString& reason) {
        grid->KeepEditorOpen();
        ShowErrorDialog(QStringLiteral("The value is not taken: it would be an error.\n\n") + reason);
    };
    QObject::connect(tagFilterEdit, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    QObject::connect(showCombo, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    QObject::connect(findTagEdit, &QLineEdit::returnPressed, this, [this] { FindTag(findTagEdit->text()); });
    QObject::connect(showEditsBox, &QCheckBox::toggled, this, [this](bool show) { findings_->SetShowEdits(show); });
    QObject::connect(findingsTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& current) {
                         if (current.isValid()) SelectFinding(current.row());
                     });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowWhere(); });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowWhere(); });
    ConnectClick(undoButton, [this] { Undo(); });
    ConnectClick(redoButton, [this] { Redo(); });
    ConnectClick(setValueButton, [this] { SetValueOfSelection(); });
    ConnectClick(defaultButton, [this] { BackToDefault(); });
    ConnectClick(saveButton, [this] { Save(); });
    ConnectClick(saveAsButton, [this] { SaveAs(); });
    ConnectClick(saveReportButton, [this] { SaveReport(); });
    QObject::connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The grid has Ctrl+S and Ctrl+F as keys of its own; the shortcuts serve the rest of the window.
    const auto find = [this] {
        findTagEdit->setFocus();
        findTagEdit->selectAll();
    };
    grid->onSave = [this] { Save(); };
    grid->onFind = find;
    QObject::connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] { Save(); });
    QObject::connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, find);

    Refresh();
    grid->setFocus();
    if (columns_->rowCount() > 0 && columns_->columnCount() > 0) grid->setCurrentIndex(columns_->index(0, 0));
}

TagGridWindow::~TagGridWindow() = default;

void TagGridWindow::Refresh()
{
    const TagFileCheckReport& report = document_->Report();
    findingsModel_->Reset(&report.findings);
    QString counts = path_ + u'\n' + CheckSummaryLine(report, true);
    if (report.errors == 0 && report.warnings == 0) counts += QStringLiteral("\nNo problems found.");
    countsLabel->setText(counts);
    setWindowTitle(QStringLiteral("TAG File: ") + FileNameOf(path_) +
                   (document_->IsModified() ? QStringLiteral(" *") : QString()));
    undoButton->setEnabled(document_->CanUndo());
    undoButton->setToolTip(document_->CanUndo()
                               ? QStringLiteral("Undo %1 (Ctrl+Z)").arg(document_->UndoText().toLower())
                               : QStringLiteral("Ctrl+Z"));
    redoButton->setEnabled(document_->CanRedo());
    redoButton->setToolTip(document_->CanRedo()
                               ? QStringLiteral("Redo %1 (Ctrl+Y)").arg(document_->RedoText().toLower())
                               : QStringLiteral("Ctrl+Y"));
}

void TagGridWindow::ApplyFilter()
{
    const auto show = static_cast<TagColumnFilter::Show>(showCombo->currentIndex());
    columns_->SetFilter(tagFilterEdit->text().trimmed(), show);
    statusBar->SetPanelText(0, QStringLiteral("Tags shown: %1 of %2")
                                   .arg(columns_->columnCount())
                                   .arg(std::max(0, document_->LastTagColumn() - 1)));
}

QString TagGridWindow::Shown(int row, int column) const
{
    return findings_->data(findings_->index(row, column)).toString();
}

int TagGridWindow::ShownRows() const { return findings_->rowCount(); }

std::optional<GridCell> TagGridWindow::CurrentCell() const
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid()) return std::nullopt;
    return TagGridModel::CellOf(columns_->mapToSource(current));
}

void TagGridWindow::ShowWhere()
{
    // The cells an edit would change: the selection's bounds and count when it holds more than
    // the current cell, then the current cell with its tag and parameter.
    QString where;
    const QItemSelection selection = grid->selectionModel()->selection();
    qsizetype count = 0;
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QItemSelectionRange& range : selection) {
        count += static_cast<qsizetype>(range.width()) * range.height();
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    if (count > 1) {
        const auto name = [this](int row, int column) {
            return CellName(TagGridModel::CellOf(columns_->mapToSource(columns_->index(row, column))));
        };
        where = QStringLiteral("%1:%2 (%3 cells)   ").arg(name(top, left), name(bottom, right)).arg(count);
    }
    if (const std::optional<GridCell> cell = CurrentCell()) {
        where += CellName(*cell);
        const int k = document_->ParameterOfRow(cell->row);
        if (cell->column <= document_->LastTagColumn())
            where += QStringLiteral("  ") + document_->TagName(cell->column);
        if (k >= 0) where += QStringLiteral(" / ") + document_->ParameterName(k);
    }
    // The field is as wide as its text.
    statusBar->SetPanelWidth(1, std::max(300, statusBar->fontMetrics().horizontalAdvance(where) + 16));
    statusBar->SetPanelText(1, where);
}

std::vector<GridCell> TagGridWindow::SelectedValueCells() const
{
    std::vector<GridCell> cells;
    QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    if (selected.isEmpty() && grid->currentIndex().isValid()) selected << grid->currentIndex();
    for (const QModelIndex& index : selected) {
        const GridCell cell = TagGridModel::CellOf(columns_->mapToSource(index));
        if (document_->IsValueCell(cell)) cells.push_back(cell);
    }
    std::sort(cells.begin(), cells.end(),
              [](GridCell a, GridCell b) { return std::pair(a.column, a.row) < std::pair(b.column, b.row); });
    return cells;
}

void TagGridWindow::Change(const std::vector<CellEdit>& edits, const QString& what, const QString& refusal)
{
    try {
        model_->Change(edits, what);
    } catch (const EditRefused& refused) {
        ShowErrorDialog(refusal + QStringLiteral("\n\n") + refused.Message());
    }
}

void TagGridWindow::Copy()
{
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return;
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    std::vector<QStringList> rows;
    for (int r = top; r <= bottom; ++r) {
        QStringList row;
        for (int c = left; c <= right; ++c) {
            const QModelIndex index = columns_->index(r, c);
            row << (grid->selectionModel()->isSelected(index) ? index.data(Qt::DisplayRole).toString() : QString());
        }
        rows.push_back(row);
    }
    QApplication::clipboard()->setText(TabSeparatedText(rows));
}

void TagGridWindow::Paste()
{
    const std::vector<QStringList> block = ParseTabSeparated(QApplication::clipboard()->text());
    if (block.empty() || !grid->currentIndex().isValid()) return;
    const bool commaSeparated = document_->CommaSeparated();
    std::vector<CellEdit> edits;
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    if (block.size() == 1 && block[0].size() == 1 && selected.size() > 1) {
        // One value onto a selection fills it, as in a spreadsheet.
        const Variant value = TypedCellValue(block[0][0], commaSeparated);
        for (const GridCell& cell : SelectedValueCells()) edits.push_back({cell, value});
    } else {
        int top = grid->currentIndex().row();
        int left = grid->currentIndex().column();
        for (const QModelIndex& index : selected) {
            top = std::min(top, index.row());
            left = std::min(left, index.column());
        }
        qsizetype width = 0;
        for (const QStringList& row : block) width = std::max(width, row.size());
        const auto height = static_cast<int>(block.size());
        if (top + height > columns_->rowCount() || left + width > columns_->columnCount()) {
            ShowErrorDialog(
                QStringLiteral("The block of %1 rows and %2 columns does not fit into the grid from %3.")
                    .arg(height)
                    .arg(width)
                    .arg(CellName(TagGridModel::CellOf(columns_->mapToSource(columns_->index(top, left))))));
            return;
        }
        for (int r = 0; r < height; ++r) {
            const QStringList& row = block[static_cast<size_t>(r)];
            for (qsizetype c = 0; c < row.size(); ++c) {
                const QModelIndex index = columns_->index(top + r, left + static_cast<int>(c));
                edits.push_back(
                    {TagGridModel::CellOf(columns_->mapToSource(index)), TypedCellValue(row[c], commaSeparated)});
            }
        }
        grid->selectionModel()->select(
            QItemSelection(columns_->index(top, left),
                           columns_->index(top + height - 1, left + static_cast<int>(width) - 1)),
            QItemSelectionModel::ClearAndSelect);
    }
    Change(edits, QStringLiteral("Paste"), QStringLiteral("Nothing is pasted: a value would be an error."));
}

void TagGridWindow::DeleteSelection()
{
    std::vector<CellEdit> edits;
    for (const GridCell& cell : SelectedValueCells()) edits.push_back({cell, Variant()});
    Change(edits, QStringLiteral("Delete"), QStringLiteral("Nothing is deleted: an empty cell would be an error."));
}

void TagGridWindow::SetValueOfSelection()
{
    const std::vector<GridCell> cells = SelectedValueCells();
    if (cells.empty()) {
        SetStatusText(QStringLiteral("Select the cells to set first: a parameter's row, or cells of it"));
        return;
    }
    const GridCell first = cells.front();
    const std::optional<QString> text = Dialogs::Instance().AskText(
        QStringLiteral("Set Value"),
        cells.size() == 1 ? QStringLiteral("The value of %1:").arg(CellName(first))
                          : QStringLiteral("The value of the %1 selected cells:").arg(cells.size()),
        EditableText(document_->Grid().At(first.row, first.column), document_->CommaSeparated()));
    if (!text) return;
    const Variant value = TypedCellValue(*text, document_->CommaSeparated());
    std::vector<CellEdit> edits;
    for (const GridCell& cell : cells) edits.push_back({cell, value});
    Change(edits, QStringLiteral("Set value"), QStringLiteral("The value is not set: it would be an error."));
}

void TagGridWindow::BackToDefault()
{
    std::vector<CellEdit> edits;
    for (const GridCell& cell : SelectedValueCells()) edits.push_back({cell, document_->CreatedValue(cell)});
    Change(edits, QStringLiteral("Back to the default"),
           QStringLiteral("The defaults are not taken: one would be an error."));
}

void TagGridWindow::Undo() { model_->Undo(); }

void TagGridWindow::Redo() { model_->Redo(); }

void TagGridWindow::FindTag(const QString& text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) return;
    const bool pattern = wanted.contains(u'*') || wanted.contains(u'?');
    const int columns = columns_->columnCount();
    const int start = grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
    for (int step = 1; step <= columns; ++step) {
        const int column = (start + step) % columns;
        const int c = columns_->mapToSource(columns_->index(0, column)).column() + 2;
        if (c > document_->LastTagColumn()) continue;
        const QString& tag = document_->TagName(c);
        if (pattern ? MatchesTagPattern(tag, wanted) : tag.contains(wanted, Qt::CaseInsensitive)) {
            const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
            const QModelIndex index = columns_->index(row, column);
            grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            grid->scrollTo(index);
            SetStatusText(QString());
            return;
        }
    }
    SetStatusText(QStringLiteral("No tag shown matches \"%1\"").arg(wanted));
}

void TagGridWindow::SelectFinding(int shownRow)
{
    const Finding& finding = findingsModel_->At(findings_->mapToSource(findings_->index(shownRow, 0)).row());
    if (finding.row < 1 || finding.column < 1) return;
    const GridCell cell{std::max(finding.row, 2), std::max(finding.column, 2)};
    if (cell.row > document_->Grid().Rows() || cell.column > document_->Grid().Columns()) return;
    QModelIndex index = columns_->mapFromSource(model_->IndexOf(cell));
    if (!index.isValid()) {
        // The finding's tag is filtered out: show every tag again.
        tagFilterEdit->clear();
        showCombo->setCurrentIndex(0);
        index = columns_->mapFromSource(model_->IndexOf(cell));
    }
    if (finding.row == 1)
        grid->SelectColumns(index.column(), index.column());
    else if (finding.column == 1)
        grid->SelectRows(index.row(), index.row());
    else
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(index);
}

void TagGridWindow::SaveReport()
{
    saveReportDialog.fileName = QFileInfo(path_).completeBaseName() + QStringLiteral(" check.csv");
    saveReportDialog.initialDir = QFileInfo(path_).absolutePath();
    const std::optional<QString> path = Dialogs::Instance().ExecuteSave(saveReportDialog);
    if (!path) return;
    try {
        AtomicFile file(*path);
        file.Write(QByteArray("\xEF\xBB\xBF") + FindingsCsv(document_->Report(), findings_->ShowsEdits()));
        file.Commit();
    } catch (const FileSaveError& e) {
        ShowErrorDialog(e.Message());
    }
}

bool TagGridWindow::Save()
{
    if (!grid->CommitEdit()) return false;
    return SaveTo(path_);
}

bool TagGridWindow::SaveAs()
{
    if (!grid->CommitEdit()) return false;
    const QString extension = LowerCaseExtension(path_);
    saveAsDialog.defaultExt = extension.isEmpty() ? QStringLiteral("csv") : extension.mid(1);
    saveAsDialog.filterIndex = extension == QLatin1String(".xls") ? 2 : extension == QLatin1String(".csv") ? 3 : 1;
    saveAsDialog.fileName = FileNameOf(path_);
    saveAsDialog.initialDir = QFileInfo(path_).absolutePath();
    const std::optional<QString> path = Dialogs::Instance().ExecuteSave(saveAsDialog);
    if (!path) return false;
    return SaveTo(*path);
}

bool TagGridWindow::SaveTo(const QString& path)
{
    // The save lets events be handled as it works: nothing of the window may start meanwhile.
    if (saving_) return false;
    struct Saving {
        TagGridWindow& window;
        explicit Saving(TagGridWindow& w) : window(w)
        {
            window.saving_ = true;
            window.content_->setEnabled(false);
        }
        ~Saving()
        {
            window.saving_ = false;
            window.content_->setEnabled(true);
        }
    } saving(*this);
    std::optional<UpdateWritten> written;
    try {
        written = SaveTagGrid(*this, *document_, path);
    } catch (const Exception& e) {
        SetStatusText(QString());
        SetCursor(ScreenCursor::Default);
        ShowErrorDialog(e.Message());
        return false;
    }
    gauge->hide();
    if (!written) return false;
    path_ = path;
    // What the findings say is what the file on the disk holds: it is read and checked again.
    const AnsiString separator = document_->Separator();
    std::optional<ExistingTagFile> saved = ReadExistingTagFile(path, *this);
    if (saved) {
        auto document = std::make_unique<TagGridDocument>(std::move(*saved), TheDefaultParameterTable(), separator);
        model_->Reset(*document);
        document_ = std::move(document);
        ApplyFilter();
    } else {
        document_->MarkSaved();
    }
    Refresh();
    SetCursor(ScreenCursor::Default);
    SetStatusText(QStringLiteral("Saved: ") + path);
    if (!written->keptEverything)
        ShowMessageBox(QStringLiteral("TAG File Saved successfully!\n\n") + path + written->summary,
                       QStringLiteral("Success"));
    return true;
}

void TagGridWindow::done(int result)
{
    if (saving_) return;
    grid->CommitEdit();
    if (document_->IsModified()) {
        switch (Dialogs::Instance().AskSaveChanges(
            QStringLiteral("TAG File"), QStringLiteral("Save the changes to \"%1\"?").arg(FileNameOf(path_)))) {
        case SaveChangesAnswer::Save:
            if (!Save()) return;
            break;
        case SaveChangesAnswer::Discard: break;
        case SaveChangesAnswer::Cancel: return;
        }
    }
    QDialog::done(result);
}

void TagGridWindow::MessageBox(const QString& text, const QString& caption) { ShowMessageBox(text, caption); }

void TagGridWindow::ShowMessage(const QString& text) { ShowPlainMessage(text); }

void TagGridWindow::ErrorDialog(const QString& text) { ShowErrorDialog(text); }

void TagGridWindow::SetStatusText(const QString& text) { statusBar->SetPanelText(0, text); }

Gauge& TagGridWindow::ProgressGauge()
{
    gauge->show();
    return *gauge;
}

void TagGridWindow::ProcessMessages() { Application::ProcessMessages(); }

void TagGridWindow::SetCursor(ScreenCursor cursor) { SetScreenCursor(cursor); }

std::optional<QString> WindowCheckReport::ExecuteOpenCheckDialog()
{
    return Dialogs::Instance().ExecuteOpen(openDialog_);
}

void WindowCheckReport::ShowCheckReport(const TagFileCheckReport& report, const QString& path,
                                        const ExistingTagFile& file)
{
    TagGridWindow window(
        std::make_unique<TagGridDocument>(file, TheDefaultParameterTable(), TagNameSeparator(), &report), path,
        parent_);
    window.exec();
}
