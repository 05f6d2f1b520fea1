/*
 * Runs the window that edits one tag file: the grid and its filters on one side, the findings on
 * the other, a status bar below. Keys, menu entries and buttons lead to the same methods, which
 * turn the shown selection into grid cells and send a list of edits through Change to the model;
 * the model's onChanged then calls Refresh. Positions are shown ones (after the filter), model
 * ones or grid cells, and have to be converted in between. An open edit is committed before a
 * save, a server check or closing, and a save can replace the document.
 */
#include "TagGridWindow.h"

#include "ExclusiveRun.h"
#include "FindingsModel.h"
#include "ServerCheckDialog.h"
#include "TagGridMenu.h"
#include "TagGridModel.h"
#include "TagGridView.h"
#include "platform/Application.h"
#include "platform/AtomicFile.h"
#include "platform/CGauge.h"
#include "platform/Cursor.h"
#include "platform/EventHandlers.h"
#include "platform/RowsInViewColumnFit.h"
#include "platform/StatusBar.h"
#include "platform/TableColumnFit.h"
#include "platform/UserMessages.h"
#include "platform/WindowPlace.h"
#include "tagedit/CellToGoTo.h"
#include "tagedit/TagGridSave.h"
#include "tagedit/TypedCellValue.h"
#include "tagfile/CellNames.h"
#include "tagfile/CheckReportText.h"
#include "tagfile/FileNameExtension.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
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
    // In a dialog, push buttons are auto-default, and Enter in a text field would then press one;
    // Enter in the find field is meant only to search.
    button->setAutoDefault(false);
    button->setToolTip(tip);
    return button;
}

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// One side of the window: a row of controls above a table that takes the height, a row below.
QWidget* Side(QWidget* parent, QLayout* top, QWidget* table, QLayout* bottom)
{
    // The controls were created as children of the window. Adding their layouts here makes them
    // children of this widget, and so of the splitter, which is why disabling content_ during a
    // save reaches them all.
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
    // The view sits on the filter and the filter on the model, so an index taken from the grid is
    // a shown position. It has to go through mapToSource before CellOf can make a grid cell of it.
    columns_->setSourceModel(model_);
    grid_ = new TagGridView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(columns_);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setDefaultSectionSize(110);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->verticalHeader()->setMinimumWidth(120);
    // Long tag names and OPC items show whole, up to a width that leaves other tags in view.
    new TableColumnFit(grid_, 48, 320);

    tagFilterEdit_ = new QLineEdit(this);
    tagFilterEdit_->setObjectName(QStringLiteral("tagFilterEdit"));
    tagFilterEdit_->setPlaceholderText(QStringLiteral("all tags (FIC*, T?01...)"));
    tagFilterEdit_->setClearButtonEnabled(true);
    tagFilterEdit_->setToolTip(
        QStringLiteral("Shows the tags whose names match: * stands for any characters, ? for "
                       "one; letter case counts"));
    showCombo_ = new QComboBox(this);
    showCombo_->setObjectName(QStringLiteral("showCombo"));
    // The order is that of TagColumnFilter::Show, as ApplyFilter casts the combo's index to it: 0
    // is AllTags, 1 WithFindings, 2 WithEdits.
    showCombo_->addItems(
        {QStringLiteral("All tags"), QStringLiteral("Tags with findings"), QStringLiteral("Tags with edited values")});
    findTagEdit_ = new QLineEdit(this);
    findTagEdit_->setObjectName(QStringLiteral("findTagEdit"));
    findTagEdit_->setPlaceholderText(QStringLiteral("Find tag (Ctrl+F)"));
    findTagEdit_->setToolTip(
        QStringLiteral("Enter goes to the next tag whose name holds the text (or matches it, "
                       "with * or ?)"));

    undoButton_ = MakeButton(this, "undoButton", QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"));
    redoButton_ = MakeButton(this, "redoButton", QStringLiteral("&Redo"), QStringLiteral("Ctrl+Y"));
    setValueButton_ = MakeButton(this, "setValueButton", QStringLiteral("Set &Value..."),
                                 QStringLiteral("Puts one value into every selected cell: select a parameter's row "
                                                "(its name) to set it for every tag shown"));
    defaultButton_ = MakeButton(this, "defaultButton", QStringLiteral("Back to &Default"),
                                QStringLiteral("Puts into the selected cells what a new TAG file would hold"));
    saveButton_ =
        MakeButton(this, "saveButton", QStringLiteral("&Save"),
                   QStringLiteral("Ctrl+S; the previous file is kept beside it, \".bak\" before its extension"));
    saveAsButton_ = MakeButton(this, "saveAsButton", QStringLiteral("Save &As..."),
                               QStringLiteral("Saves as another file: .xlsx, .xls or .csv"));
    closeButton_ = MakeButton(this, "closeButton", QStringLiteral("Close"), QString());

    // The findings' side.
    countsLabel_ = new QLabel(this);
    countsLabel_->setObjectName(QStringLiteral("countsLabel"));
    countsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    countsLabel_->setWordWrap(true);
    showEditsBox_ = new QCheckBox(QStringLiteral("Show edited values"), this);
    showEditsBox_->setObjectName(QStringLiteral("showEditsBox"));
    // The model is given the address of the document's findings, so Refresh hands it the address
    // again after each change and after a save has replaced the document.
    findingsModel_ = new FindingsModel(&document_->Report().findings, this);
    findings_ = new FindingsFilter(this);
    findings_->setSourceModel(findingsModel_);
    findings_->setSortRole(FindingsModel::kSortRole);
    findingsTable_ = new QTableView(this);
    findingsTable_->setObjectName(QStringLiteral("findingsTable"));
    findingsTable_->setModel(findings_);
    // Turning sorting on sorts at once by the header's indicator, so the call that sets column -1
    // has to come after it.
    findingsTable_->setSortingEnabled(true);
    findingsTable_->sortByColumn(-1, Qt::AscendingOrder);  // the check's own order until a heading is clicked
    findingsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    findingsTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    findingsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findingsTable_->verticalHeader()->hide();
    findingsTable_->verticalHeader()->setDefaultSectionSize(findingsTable_->fontMetrics().height() + 6);
    findingsTable_->horizontalHeader()->setStretchLastSection(true);
    findingsTable_->setWordWrap(false);
    // What is wrong comes right after where: the tag and the parameter are the grid's headers,
    // and the finding's text needs the room (the report keeps the check's order of columns).
    findingsTable_->horizontalHeader()->moveSection(FindingsModel::kFinding, FindingsModel::kCell + 1);
    // One width for each column before kFinding, by logical number, which moving a section does
    // not change. A new column in front of kFinding needs a width here too, or the loop reads past
    // the array.
    const int columnWidths[] = {60, 50, 120, 150, 100};
    for (int c = 0; c < FindingsModel::kFinding; ++c) findingsTable_->setColumnWidth(c, columnWidths[c]);
    // The finding's text shows whole: its column fits the rows in view, the table scrolling
    // sideways when it is wider than the side.
    new RowsInViewColumnFit(findingsTable_, FindingsModel::kFinding);
    checkServerButton_ = MakeButton(this, "checkServerButton", QStringLiteral("Check Against &Server..."),
                                    QStringLiteral("Looks up every OPC item of the grid on the plant's OPC UA server: "
                                                   "its findings join the grid's"));
    saveReportButton_ = MakeButton(this, "saveReportButton", QStringLiteral("Save &Report..."),
                                   QStringLiteral("Saves the findings shown as a CSV file"));

    statusBar_ = new TStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setFixedHeight(fontMetrics().height() + 8);
    // Panel 0 takes the messages of SetStatusText and the tag count of ApplyFilter, each replacing
    // the last; panel 1 belongs to ShowWhere.
    statusBar_->AddPanel({520, QString(), Qt::AlignLeft});
    statusBar_->AddPanel({300, QString(), Qt::AlignLeft});
    gauge_ = new TCGauge(this);
    gauge_->setObjectName(QStringLiteral("gauge"));
    gauge_->setFixedSize(120, 18);
    gauge_->SetForeColor(QColor(0, 0, 160));
    gauge_->SetBackColor(palette().color(QPalette::Button));
    // Shown only once ProgressGauge is asked for it.
    gauge_->hide();

    // Layout.
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Tags:"), this));
    filters->addWidget(tagFilterEdit_, 2);
    filters->addWidget(showCombo_);
    filters->addSpacing(12);
    filters->addWidget(findTagEdit_, 1);
    auto* gridButtons = new QHBoxLayout;
    for (QPushButton* button : {undoButton_, redoButton_, setValueButton_, defaultButton_})
        gridButtons->addWidget(button);
    gridButtons->addStretch(1);
    gridButtons->addWidget(saveButton_);
    gridButtons->addWidget(saveAsButton_);

    auto* findingsTop = new QHBoxLayout;
    findingsTop->addWidget(countsLabel_, 1);
    findingsTop->addWidget(showEditsBox_, 0, Qt::AlignBottom);
    auto* findingsButtons = new QHBoxLayout;
    findingsButtons->addStretch(1);
    findingsButtons->addWidget(checkServerButton_);
    findingsButtons->addWidget(saveReportButton_);
    findingsButtons->addWidget(closeButton_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // SaveTo disables this part while it works. The status bar and the gauge lie outside it and so
    // keep showing the progress.
    content_ = splitter;
    splitter->addWidget(Side(this, filters, grid_, gridButtons));
    splitter->addWidget(Side(this, findingsTop, findingsTable_, findingsButtons));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(statusBar_, 1);
    bottom->addWidget(gauge_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    RestoreWindowPlace(*this, QStringLiteral("TagGridWindow"), {1280, 720});
    // The two sizes add up to the default width of 1280. At another restored width the splitter
    // shares out the room in the same proportion.
    splitter->setSizes({780, 500});

    saveReportDialog_.title = QStringLiteral("Save the Check Report");
    saveReportDialog_.filters = {{QStringLiteral("Comma-separated text (*.csv)"), QStringLiteral("*.csv")}};
    saveReportDialog_.defaultExt = QStringLiteral("csv");
    saveReportDialog_.overwritePrompt = true;
    saveAsDialog_.title = QStringLiteral("Save the TAG File As");
    // SaveAs picks one of these filters by its number, counted from 1, so a change of order here
    // needs the same change there.
    saveAsDialog_.filters = {{QStringLiteral("Excel workbook (*.xlsx)"), QStringLiteral("*.xlsx")},
                             {QStringLiteral("Excel 97-2003 workbook (*.xls)"), QStringLiteral("*.xls")},
                             {QStringLiteral("Comma-separated text (*.csv)"), QStringLiteral("*.csv")}};
    saveAsDialog_.overwritePrompt = true;

    // The work.
    grid_->onCopy = [this] { Copy(); };
    grid_->onCut = [this] { Cut(); };
    grid_->onCopyWithHeaders = [this] { Copy(true); };
    grid_->onGoTo = [this] { GoToCell(); };
    // The functions fill TagGridMenu::Work by position and have one type, so the compiler would
    // not notice two of them swapped. They must follow the order of its fields: cut, copy,
    // copyWithHeaders, paste, deleteCells, setValue, backToDefault, goToCell.
    auto* menu =
        new TagGridMenu(grid_, {[this] { Cut(); }, [this] { Copy(); }, [this] { Copy(true); }, [this] { Paste(); },
                                [this] { DeleteSelection(); }, [this] { SetValueOfSelection(); },
                                [this] { BackToDefault(); }, [this] { GoToCell(); }});
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid_, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& at) {
        // As in a spreadsheet, a cell clicked outside the selection becomes the selection.
        const QModelIndex index = grid_->indexAt(at);
        // A click inside the selection leaves it alone, so that the menu's command acts on the
        // whole block.
        if (index.isValid() && !grid_->selectionModel()->isSelected(index))
            grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // For a scroll area the requested point is in the viewport's coordinates; mapped through
        // the view itself, the menu would open off by the size of the headers.
        menu->popup(grid_->viewport()->mapToGlobal(at));
    });
    grid_->onPaste = [this] { Paste(); };
    grid_->onDelete = [this] { DeleteSelection(); };
    grid_->onUndo = [this] { model_->Undo(); };
    grid_->onRedo = [this] { model_->Redo(); };
    // Edits, undo and redo all end in this call, so the methods that start them do not refresh the
    // window themselves.
    model_->onChanged = [this] { Refresh(); };
    model_->onRefused = [this](const QString& reason) {
        // The commit is still running at this point. The view's commitData finds the flag when the
        // model returns, and remembers the refused text so that the same text is not reported
        // twice.
        grid_->KeepEditorOpen();
        ShowErrorDialog(QStringLiteral("The value is not taken: it would be an error.\n\n") + reason);
    };
    // The signal also comes when code clears the field. GoToCell and SelectFinding rely on that:
    // the filter is already renewed when their call to clear returns.
    QObject::connect(tagFilterEdit_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    QObject::connect(showCombo_, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    QObject::connect(findTagEdit_, &QLineEdit::returnPressed, this, [this] { FindTag(findTagEdit_->text()); });
    QObject::connect(showEditsBox_, &QCheckBox::toggled, this, [this](bool show) { findings_->SetShowEdits(show); });
    // A view gets its selection model from setModel, so these connections have to come after it,
    // and another setModel call would leave them on the old selection model.
    QObject::connect(findingsTable_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& current) {
                         if (current.isValid()) SelectFinding(current.row());
                     });
    // The current cell can move while the selection stays, and the selection can grow while the
    // current cell stays, so both signals lead to ShowWhere.
    QObject::connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowWhere(); });
    QObject::connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowWhere(); });
    ConnectClick(undoButton_, [this] { model_->Undo(); });
    ConnectClick(redoButton_, [this] { model_->Redo(); });
    ConnectClick(setValueButton_, [this] { SetValueOfSelection(); });
    ConnectClick(defaultButton_, [this] { BackToDefault(); });
    ConnectClick(saveButton_, [this] { Save(); });
    ConnectClick(saveAsButton_, [this] { SaveAs(); });
    ConnectClick(checkServerButton_, [this] { CheckAgainstServer(); });
    ConnectClick(saveReportButton_, [this] { SaveReport(); });
    // accept ends in done, which asks about unsaved changes and may keep the window open.
    QObject::connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    // The grid has Ctrl+S and Ctrl+F as keys of its own; the shortcuts serve the rest of the window.
    const auto find = [this] {
        findTagEdit_->setFocus();
        findTagEdit_->selectAll();
    };
    grid_->onSave = [this] { Save(); };
    grid_->onFind = find;
    QObject::connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] { Save(); });
    QObject::connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, find);
    // The grid's keys work wherever the focus is in the window (a text field keeps its own
    // Ctrl+Z and Ctrl+Y for its text); F6 moves between the grid and the findings.
    QObject::connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this, [this] { model_->Undo(); });
    auto* redo = new QShortcut(this);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Ctrl+Y is added where the platform's own keys for Redo lack it, so that the key named in the
    // button's tooltip works there too.
    if (!redoKeys.contains(QKeySequence(Qt::ControlModifier | Qt::Key_Y)))
        redoKeys << QKeySequence(Qt::ControlModifier | Qt::Key_Y);
    redo->setKeys(redoKeys);
    QObject::connect(redo, &QShortcut::activated, this, [this] { model_->Redo(); });
    QObject::connect(new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_G), this), &QShortcut::activated, this,
                     [this] { GoToCell(); });
    // With only two stops, both keys do the same: from the grid to the findings, and from anywhere
    // else to the grid.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::ShiftModifier | Qt::Key_F6)})
        QObject::connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            if (grid_->hasFocus())
                findingsTable_->setFocus(Qt::ShortcutFocusReason);
            else
                grid_->setFocus(Qt::ShortcutFocusReason);
        });
    // The tab order: the filters, the grid, its buttons, then the findings' side.
    const std::vector<QWidget*> tabOrder = {tagFilterEdit_,     showCombo_,        findTagEdit_,    grid_,
                                            undoButton_,        redoButton_,       setValueButton_, defaultButton_,
                                            saveButton_,        saveAsButton_,     showEditsBox_,   findingsTable_,
                                            checkServerButton_, saveReportButton_, closeButton_};
    // Each call puts one widget right after the one before it, so the pairs have to be set from
    // front to back.
    for (size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // Tab leaves the findings table: its rows are chosen with the arrows.
    findingsTable_->setTabKeyNavigation(false);

    // Nothing has changed yet, but the counts, the title and the state of the undo and redo
    // buttons get their first values here.
    Refresh();
    grid_->setFocus();
    // Paste and the grid's keys work from the current cell, so the first one is made current at
    // once; a grid without cells has none to offer.
    if (columns_->rowCount() > 0 && columns_->columnCount() > 0) grid_->setCurrentIndex(columns_->index(0, 0));
}

TagGridWindow::~TagGridWindow() = default;

void TagGridWindow::Refresh()
{
    // "Saved: ..." holds until the file changes again.
    if (document_->IsModified() && statusBar_->Panel(0).Text.startsWith(QLatin1String("Saved: ")))
        SetStatusText(QString());
    // Everything below is read from the document again, so a caller need not say what changed. It
    // serves after an edit, an undo, a save and a server check alike.
    const TagFileCheckReport& report = document_->Report();
    findingsModel_->Reset(&report.findings);
    QString counts = path_ + u'\n' + CheckSummaryLine(report, true);
    // An empty server name means that no server findings have joined the report, and the line is
    // left out.
    if (!document_->CheckedServer().isEmpty())
        counts += QStringLiteral("\nOf them from the server %1: %2")
                      .arg(document_->CheckedServer(), CountedFindings(document_->ServerFindings(Severity::Error),
                                                                       document_->ServerFindings(Severity::Warning)));
    if (report.errors == 0 && report.warnings == 0) counts += QStringLiteral("\nNo problems found.");
    countsLabel_->setText(counts);
    setWindowTitle(QStringLiteral("TAG File: ") + FileNameOf(path_) +
                   (document_->IsModified() ? QStringLiteral(" *") : QString()));
    undoButton_->setEnabled(document_->CanUndo());
    undoButton_->setToolTip(document_->CanUndo()
                                ? QStringLiteral("Undo %1 (Ctrl+Z)").arg(document_->UndoText().toLower())
                                : QStringLiteral("Ctrl+Z"));
    redoButton_->setEnabled(document_->CanRedo());
    redoButton_->setToolTip(document_->CanRedo()
                                ? QStringLiteral("Redo %1 (Ctrl+Y)").arg(document_->RedoText().toLower())
                                : QStringLiteral("Ctrl+Y"));
}

void TagGridWindow::ApplyFilter()
{
    // A save and a server check call this too, not just the two controls: the filter keeps its own
    // list of matching columns, and the marks it chooses by may have changed.
    const auto show = static_cast<TagColumnFilter::Show>(showCombo_->currentIndex());
    columns_->SetFilter(tagFilterEdit_->text().trimmed(), show);
    // Tags start at grid column 2, so a last tag column of 14 means a total of 13.
    statusBar_->SetPanelText(0, QStringLiteral("Tags shown: %1 of %2")
                                    .arg(columns_->columnCount())
                                    .arg(std::max(0, document_->LastTagColumn() - 1)));
}

// Built anew for each use, since the shown columns change with the filter and the document can be
// replaced by a save. Positions are good only for the filter they were taken under.
ShownGrid TagGridWindow::Shown() const { return ShownGrid(*document_, columns_->ShownColumns()); }

std::vector<ShownPosition> TagGridWindow::SelectedPlaces() const
{
    std::vector<ShownPosition> places;
    // Rows and columns here count from 0 in the view's order. With a filter on, shown column 3 may
    // be grid column 9; ShownGrid is given the shown columns to work that out.
    for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes())
        places.push_back({index.row(), index.column()});
    return places;
}

std::optional<ShownPosition> TagGridWindow::CurrentPlace() const
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return std::nullopt;
    return ShownPosition{current.row(), current.column()};
}

std::optional<GridCell> TagGridWindow::CurrentCell() const
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return std::nullopt;
    // Two steps: the filter's index becomes the model's, then CellOf adds 2. Shown column 0 over
    // model column 3 is grid column 5.
    return TagGridModel::CellOf(columns_->mapToSource(current));
}

void TagGridWindow::ShowWhere()
{
    // The cells an edit would change: the selection's bounds and count when it holds more than
    // the current cell, then the current cell with its tag and parameter.
    QString where;
    const QItemSelection selection = grid_->selectionModel()->selection();
    qsizetype count = 0;
    // Starting values that the first range replaces in every bound; they are read only when more
    // than one cell was counted.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QItemSelectionRange& range : selection) {
        // Counted by ranges and not by cells, as this runs on every move and the selection may be
        // the whole grid. A range 3 wide and 4 high adds 12.
        count += static_cast<qsizetype>(range.width()) * range.height();
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    if (count > 1) {
        const auto name = [this](int row, int column) {
            // The two names are the corners of the rectangle around the whole selection. Separate
            // cells B2 and D4 show as B2:D4 with a count of 2, so the count can be smaller than
            // the rectangle.
            return CellName(TagGridModel::CellOf(columns_->mapToSource(columns_->index(row, column))));
        };
        where = QStringLiteral("%1:%2 (%3 cells)   ").arg(name(top, left), name(bottom, right)).arg(count);
    }
    if (const std::optional<GridCell> cell = CurrentCell()) {
        where += CellName(*cell);
        // Negative for a row that belongs to no parameter; the cell's name then stands without
        // one. A column right of the last tag likewise gets no tag name.
        const int k = document_->ParameterOfRow(cell->row);
        if (cell->column <= document_->LastTagColumn())
            where += QStringLiteral("  ") + document_->TagName(cell->column);
        if (k >= 0) where += QStringLiteral(" / ") + document_->ParameterName(k);
    }
    // The field is as wide as its text.
    statusBar_->SetPanelWidth(1, std::max(300, statusBar_->fontMetrics().horizontalAdvance(where) + 16));
    statusBar_->SetPanelText(1, where);
}

std::vector<GridCell> TagGridWindow::SelectedValueCells() const
{
    // Cut, Delete, Set Value and Back to Default all take their cells from here, so they agree on
    // what a selection covers.
    return Shown().ValueCells(SelectedPlaces(), CurrentPlace());
}

void TagGridWindow::Change(const std::vector<CellEdit>& edits, const QString& what, const QString& refusal)
{
    try {
        // The edits stand or fall together: on a refusal the model has changed nothing, so only
        // the message is left to show. The caller's refusal text says which command failed, the
        // exception why.
        model_->Change(edits, what);
    } catch (const EditRefused& refused) {
        ShowErrorDialog(refusal + QStringLiteral("\n\n") + refused.Message());
    }
}

void TagGridWindow::Copy(bool withHeaders)
{
    const std::vector<ShownPosition> selected = SelectedPlaces();
    // Leaves the clipboard as it was when nothing is selected.
    if (selected.empty()) return;
    QApplication::clipboard()->setText(Shown().CopiedText(selected, withHeaders));
}

void TagGridWindow::Cut()
{
    // The copy has to come first, since the cells are empty afterwards. If emptying them is
    // refused, the clipboard still holds the copied text.
    Copy();
    std::vector<CellEdit> edits;
    for (const GridCell& cell : SelectedValueCells()) edits.push_back({cell, Variant()});
    Change(edits, QStringLiteral("Cut"), QStringLiteral("Nothing is cut: an empty cell would be an error."));
}

void TagGridWindow::GoToCell()
{
    const std::optional<QString> text = Dialogs::Instance().AskText(
        QStringLiteral("Go to Cell"), QStringLiteral("A cell (C14), or a tag and a parameter (FIC101 / PV Item):"),
        QString());
    // No text means the question was cancelled; blank text is treated the same way.
    if (!text || text->trimmed().isEmpty()) return;
    const std::optional<GridCell> cell = CellToGoTo(*document_, *text);
    if (!cell) {
        SetStatusText(QStringLiteral("No cell of the grid is \"%1\"").arg(text->trimmed()));
        return;
    }
    // Invalid when the filter hides the cell's column.
    QModelIndex index = columns_->mapFromSource(model_->IndexOf(*cell));
    if (!index.isValid()) {
        // The cell's tag is filtered out: show every tag again.
        tagFilterEdit_->clear();
        // Both controls have to go back, as either can hide the column. Each renews the filter
        // through its signal, so the second lookup already sees the new columns.
        showCombo_->setCurrentIndex(0);
        index = columns_->mapFromSource(model_->IndexOf(*cell));
    }
    grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(index);
    grid_->setFocus();
    // Removes an older "No cell of the grid" message, and also the tag count that ApplyFilter may
    // have just written.
    SetStatusText(QString());
}

void TagGridWindow::Paste()
{
    const std::optional<ShownPosition> current = CurrentPlace();
    if (!current) return;
    PastedBlock pasted;
    try {
        // This works out the list of edits for the clipboard's text; the cells change only in the
        // call to Change at the end.
        pasted = Shown().Paste(QApplication::clipboard()->text(), SelectedPlaces(), *current);
    } catch (const BlockDoesNotFit& e) {
        ShowErrorDialog(e.Message());
        return;
    }
    if (pasted.edits.empty()) return;
    // bottomRight is read without a test of its own, so the two must be set together. The target
    // is selected before the change, and stays selected when the change is refused.
    if (pasted.topLeft)
        grid_->selectionModel()->select(
            QItemSelection(columns_->index(pasted.topLeft->row, pasted.topLeft->column),
                           columns_->index(pasted.bottomRight->row, pasted.bottomRight->column)),
            QItemSelectionModel::ClearAndSelect);
    Change(pasted.edits, QStringLiteral("Paste"), QStringLiteral("Nothing is pasted: a value would be an error."));
}

void TagGridWindow::DeleteSelection()
{
    std::vector<CellEdit> edits;
    // The same edits as Cut makes, with the clipboard left alone.
    for (const GridCell& cell : SelectedValueCells()) edits.push_back({cell, Variant()});
    Change(edits, QStringLiteral("Delete"), QStringLiteral("Nothing is deleted: an empty cell would be an error."));
}

void TagGridWindow::SetValueOfSelection()
{
    const std::vector<GridCell> cells = SelectedValueCells();
    // Has to be tested before front() is called, and saves asking for a value that would go
    // nowhere.
    if (cells.empty()) {
        SetStatusText(QStringLiteral("Select the cells to set first: a parameter's row, or cells of it"));
        return;
    }
    // With several cells selected, the question starts from the first one's value, as text the
    // user can edit.
    const GridCell first = cells.front();
    const std::optional<QString> text = Dialogs::Instance().AskText(
        QStringLiteral("Set Value"),
        cells.size() == 1 ? QStringLiteral("The value of %1:").arg(CellName(first))
                          : QStringLiteral("The value of the %1 selected cells:").arg(cells.size()),
        EditableText(document_->Grid().At(first.row, first.column), document_->CommaSeparated()));
    // Only a cancelled question ends here. An empty answer goes on and is parsed like any other
    // text.
    if (!text) return;
    // Parsed once, so every cell is given the same value.
    const Variant value = TypedCellValue(*text, document_->CommaSeparated());
    std::vector<CellEdit> edits;
    for (const GridCell& cell : cells) edits.push_back({cell, value});
    Change(edits, QStringLiteral("Set value"), QStringLiteral("The value is not set: it would be an error."));
}

void TagGridWindow::BackToDefault()
{
    std::vector<CellEdit> edits;
    // Asked for each cell, since the value a new file would hold can differ from one cell to the
    // next.
    for (const GridCell& cell : SelectedValueCells()) edits.push_back({cell, document_->CreatedValue(cell)});
    Change(edits, QStringLiteral("Back to the default"),
           QStringLiteral("The defaults are not taken: one would be an error."));
}

void TagGridWindow::FindTag(const QString& text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) return;
    const std::optional<ShownPosition> current = CurrentPlace();
    // The search is told the current shown column, or -1, one before the first, when there is no
    // current cell. It looks among the shown tags only, as the message below says.
    const std::optional<int> column = Shown().NextTag(wanted, current ? current->column : -1);
    if (!column) {
        SetStatusText(QStringLiteral("No tag shown matches \"%1\"").arg(wanted));
        return;
    }
    // Keeps the row, so that going from tag to tag stays on the same parameter; without a current
    // cell it is the first row.
    const QModelIndex index = columns_->index(current ? current->row : 0, *column);
    grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(index);
    SetStatusText(QString());
}

void TagGridWindow::SelectFinding(int shownRow)
{
    // The row is one of the sorted and filtered table. Mapped back to the source, it is the
    // finding's place in the findings model.
    const Finding& finding = findingsModel_->At(findings_->mapToSource(findings_->index(shownRow, 0)).row());
    if (finding.row < 1 || finding.column < 1) return;
    // Header cells are not in the model, so the nearest cell inside stands for them: a finding on
    // a tag's name at (1, 5) becomes (2, 5), and one on a parameter's name at (7, 1) becomes (7,
    // 2).
    const GridCell cell{std::max(finding.row, 2), std::max(finding.column, 2)};
    // Also catches a header finding in a grid that has nothing beside its headers, where the moved
    // cell does not exist.
    if (cell.row > document_->Grid().Rows() || cell.column > document_->Grid().Columns()) return;
    QModelIndex index = columns_->mapFromSource(model_->IndexOf(cell));
    if (!index.isValid()) {
        // The finding's tag is filtered out: show every tag again.
        tagFilterEdit_->clear();
        showCombo_->setCurrentIndex(0);
        index = columns_->mapFromSource(model_->IndexOf(cell));
    }
    // Asks the finding's own row and column, not the moved cell: a finding on a header selects the
    // whole column or row, any other just its cell.
    if (finding.row == 1)
        grid_->SelectColumns(index.column(), index.column());
    else if (finding.column == 1)
        grid_->SelectRows(index.row(), index.row());
    else
        grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(index);
}

void TagGridWindow::CheckAgainstServer()
{
    // The check reads the document, so a value still in its editor has to be taken first.
    if (!CommitEdit()) return;
    if (!serverCheck_) {
        // Made at the first use and then kept. Its first argument is a function, not a ready
        // input, because a save can replace the document: the addresses of its grid and table have
        // to be fetched when a check needs them.
        serverCheck_ = new ServerCheckDialog(
            [this] {
                TagFileCheckInput input;
                input.grid = &document_->Grid();
                input.commaSeparated = document_->CommaSeparated();
                input.separator = document_->Separator();
                input.table = &document_->Table();
                return input;
            },
            this);
        // While the dialog is open the user cannot edit this window, whose grid the check is given
        // by address.
        serverCheck_->setWindowModality(Qt::WindowModal);
        serverCheck_->onChecked = [this](const TagFileCheckReport& report, const QString& server) {
            // The order matters: the findings join the document first, then the marks are
            // repainted, the filter chooses by them and the counts follow. The status text comes
            // last, as ApplyFilter writes to the same panel.
            document_->SetServerFindings(report.findings, server);
            model_->MarksChanged();
            ApplyFilter();
            Refresh();
            SetStatusText(
                QStringLiteral("Checked against %1: %2").arg(server, CountedFindings(report.errors, report.warnings)));
        };
    }
    // Returns at once; the result arrives later through onChecked.
    serverCheck_->open();
}

void TagGridWindow::SaveReport()
{
    // Only the last extension is dropped: "Plant.A.xlsx" suggests "Plant.A check.csv".
    saveReportDialog_.fileName = QFileInfo(path_).completeBaseName() + QStringLiteral(" check.csv");
    saveReportDialog_.initialDir = QFileInfo(path_).absolutePath();
    const std::optional<QString> path = Dialogs::Instance().ExecuteSave(saveReportDialog_);
    if (!path) return;
    try {
        // Passes on whether edited values are shown, so that the report follows the table's
        // checkbox.
        SaveFindingsCsv(*path, document_->Report(), findings_->ShowsEdits());
    } catch (const FileSaveError& e) {
        ShowErrorDialog(e.Message());
    }
}

bool TagGridWindow::CommitEdit()
{
    // False when the view still has its editor open after trying to commit; the callers then stop
    // what they were about to do.
    if (grid_->CommitEdit()) return true;
    const std::optional<GridCell> cell = CurrentCell();
    SetStatusText(QStringLiteral("%1 holds a value that is refused: mend it, or drop it with Escape")
                      .arg(cell ? CellName(*cell) : QStringLiteral("The cell")));
    return false;
}

bool TagGridWindow::Save()
{
    if (!CommitEdit()) return false;
    // False is passed on for a refused value, a busy program and a failed write alike; done keeps
    // the window open on it.
    return SaveTo(path_);
}

bool TagGridWindow::SaveAs()
{
    if (!CommitEdit()) return false;
    const QString extension = LowerCaseExtension(path_);
    // The extension comes with its dot, which mid(1) removes: ".xls" gives "xls", and the next
    // line then chooses filter 2.
    saveAsDialog_.defaultExt = extension.isEmpty() ? QStringLiteral("csv") : extension.mid(1);
    saveAsDialog_.filterIndex = extension == QLatin1String(".xls") ? 2 : extension == QLatin1String(".csv") ? 3 : 1;
    saveAsDialog_.fileName = FileNameOf(path_);
    saveAsDialog_.initialDir = QFileInfo(path_).absolutePath();
    const std::optional<QString> path = Dialogs::Instance().ExecuteSave(saveAsDialog_);
    if (!path) return false;
    return SaveTo(*path);
}

bool TagGridWindow::SaveTo(const QString& path)
{
    // The save lets events be handled as it works: nothing of the window may start meanwhile,
    // and no other window's command or save.
    if (saving_) return false;
    // Held until this function returns, so other exclusive work stays out during the reload and
    // the closing messages as well.
    const ExclusiveRun run(QStringLiteral("The save of \"%1\"").arg(FileNameOf(path)));
    if (!run.Started()) {
        ShowPlainMessage(ExclusiveRun::BusyText());
        return false;
    }
    // Marks the save as running and undoes it in the destructor, so that every way out below, an
    // exception included, enables the window again.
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
    std::optional<SavedTagGrid> saved;
    try {
        // The window passes itself along, so that the save can reach the user through the message,
        // status, gauge and cursor methods further down.
        saved = SaveTagGrid(*this, *document_, path);
    } catch (const Exception& e) {
        SetStatusText(QString());
        // The cursor is put back before the message opens, so that the user does not answer it
        // under a busy one.
        SetCursor(ScreenCursor::Default);
        ShowErrorDialog(e.Message());
        return false;
    }
    gauge_->hide();
    // No result and no exception: there is nothing to report, and the window stays with its old
    // path and document.
    if (!saved) return false;
    // Changed only after the save went through, so a failed Save As leaves the window on the file
    // it had.
    path_ = path;
    // What the findings say is what the file on the disk holds: the save read it again.
    if (saved->saved) {
        // Undo goes back past the save, and the cursor and the view stay where they were.
        saved->saved->TakeHistory(*document_);
        // Taken as a grid cell before the reset, which makes the view forget its current index; a
        // grid cell can be looked up again in the new document.
        const std::optional<GridCell> current = CurrentCell();
        const int x = grid_->horizontalScrollBar()->value();
        const int y = grid_->verticalScrollBar()->value();
        model_->Reset(*saved->saved);
        // This destroys the old document, so the model must already point to the new one. The
        // findings model gets its new address in Refresh below, and no event may be handled before
        // that.
        document_ = std::move(saved->saved);
        ApplyFilter();
        if (current) {
            // The column may be hidden now that the filter has run on the new document; the view
            // is then left without a current cell.
            const QModelIndex index = columns_->mapFromSource(model_->IndexOf(*current));
            if (index.isValid()) grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
        // Set last, because making a cell current scrolls to it.
        grid_->horizontalScrollBar()->setValue(x);
        grid_->verticalScrollBar()->setValue(y);
    }
    Refresh();
    SetCursor(ScreenCursor::Default);
    // Comes after ApplyFilter, which writes the same panel. Refresh looks for this very prefix to
    // clear the text at the next change, so the two must stay alike.
    SetStatusText(QStringLiteral("Saved: ") + path);
    // A message interrupts the user only when the file could not keep everything; otherwise the
    // status bar is enough.
    if (!saved->written.keptEverything)
        ShowMessageBox(QStringLiteral("TAG File Saved successfully!\n\n") + path + saved->written.summary,
                       QStringLiteral("Success"));
    return true;
}

void TagGridWindow::done(int result)
{
    // Closing by the button or by the title bar both end here. Returning without calling
    // QDialog::done keeps the window open.
    if (saving_) return;
    // A refused value still open in its editor is the user's to mend or drop first.
    if (!CommitEdit()) return;
    if (document_->IsModified()) {
        switch (Dialogs::Instance().AskSaveChanges(
            QStringLiteral("TAG File"), QStringLiteral("Save the changes to \"%1\"?").arg(FileNameOf(path_)))) {
        case SaveChangesAnswer::Save:
            // A save that was refused or failed must not end in closing, or the changes would be
            // lost.
            if (!Save()) return;
            break;
        case SaveChangesAnswer::Discard: break;
        case SaveChangesAnswer::Cancel: return;
        }
    }
    // Reached only when the window really closes, after every question is settled.
    SaveWindowPlace(*this, QStringLiteral("TagGridWindow"));
    QDialog::done(result);
}

void TagGridWindow::keyPressEvent(QKeyEvent* event)
{
    // A dialog closes on Escape; a document window does not (a TAG file is closed with Close).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepted, so that it goes no further; QDialog itself would reject on Escape and so
        // close.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TagGridWindow::MessageBox(const QString& text, const QString& caption) { ShowMessageBox(text, caption); }

void TagGridWindow::ShowMessage(const QString& text) { ShowPlainMessage(text); }

void TagGridWindow::ErrorDialog(const QString& text) { ShowErrorDialog(text); }

void TagGridWindow::SetStatusText(const QString& text) { statusBar_->SetPanelText(0, text); }

Gauge& TagGridWindow::ProgressGauge()
{
    // Asking for the gauge is what makes it visible; SaveTo hides it again after the save.
    gauge_->show();
    return *gauge_;
}

// Handling events in the middle of a save is why SaveTo sets saving_ and disables content_: a
// click or a close request can arrive here.
void TagGridWindow::ProcessMessages() { Application::ProcessMessages(); }

void TagGridWindow::SetCursor(ScreenCursor cursor) { SetScreenCursor(cursor); }

std::optional<QString> WindowCheckReport::ExecuteOpenCheckDialog()
{
    return Dialogs::Instance().ExecuteOpen(openDialog_);
}

void WindowCheckReport::ShowCheckReport(const TagFileCheckReport& report, const CheckedTagFile& checked)
{
    // Each report opens a window with a document of its own, which starts out with the findings
    // the check has just made instead of checking again.
    auto* window =
        new TagGridWindow(std::make_unique<TagGridDocument>(checked.file, checked.table, checked.separator, &report),
                          checked.path, parent_);
    // Nobody keeps the pointer: the window deletes itself when closed, and its document goes with
    // it. show does not wait, so the caller carries on while the window is open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
