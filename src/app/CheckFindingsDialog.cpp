/*
 * Shows a check's findings in a modal table and saves them as CSV. The rows pass from the report's
 * list through FindingsModel, then through FindingsFilter, which sorts them and drops the info
 * rows, to the table view. The report is held by reference all the way and nothing is copied, so
 * it must outlive the dialog. WindowCheckReport decides whether the dialog opens at all or a
 * success box is enough.
 */
#include "CheckFindingsDialog.h"

#include "platform/AtomicFile.h"
#include "platform/EventHandlers.h"
#include "tagfile/CheckReportText.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order is shared by the heading names and the column widths, which are indexed by these
// values; kColumns is the count and stays last.
enum Column { kSeverity, kCell, kTag, kParameter, kValue, kFinding, kColumns };
constexpr int kSortRole = Qt::UserRole;

// A cell reference sorts by column, then row (B2 before B10 before AA1); column A, row 1 and
// other worksheets after every cell.
QString CellSortKey(const QString& cell)
{
    static const QRegularExpression reference(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    const QRegularExpressionMatch match = reference.match(cell);
    // In code order '~' comes after the digits, so anything but a plain reference, an empty text
    // included, sorts behind the cells.
    if (!match.hasMatch()) return u'~' + cell;
    int column = 0;
    // Letters count as 1 to 26 in base 26: AA gives 1 * 26 + 1 = 27, right after Z.
    for (const QChar letter : match.capturedView(1)) column = column * 26 + (letter.unicode() - u'A' + 1);
    // The zero padding makes text order equal to number order: B2 gives "0000002 00000002" and B10
    // "0000002 00000010".
    return QStringLiteral("%1 %2")
        .arg(column, 7, 10, QLatin1Char('0'))
        .arg(match.capturedView(2).toInt(), 8, 10, QLatin1Char('0'));
}

// Refers to the caller's list and never signals a change, so the list must stay alive and
// unchanged while the model is in use.
class FindingsModel : public QAbstractTableModel {
public:
    FindingsModel(const std::vector<Finding>& findings, QObject* parent)
        : QAbstractTableModel(parent), findings_(findings)
    {}

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent means a child of a cell; a flat table has none.
        return parent.isValid() ? 0 : static_cast<int>(findings_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const Finding& finding = findings_[static_cast<size_t>(index.row())];
        if (role == kSortRole) {
            // Returned as a number, so that severities sort by their enum value and not
            // alphabetically by their text.
            if (index.column() == kSeverity) return static_cast<int>(finding.severity);
            if (index.column() == kCell) return CellSortKey(finding.cell);
        }
        // The remaining columns have no key of their own: for kSortRole they go on to the switch
        // and sort by the text they display.
        if (role != Qt::DisplayRole && role != kSortRole) return {};
        switch (index.column()) {
        case kSeverity: return SeverityText(finding.severity);
        case kCell: return finding.cell;
        case kTag: return finding.tag;
        case kParameter: return finding.parameter;
        case kValue: return finding.value.value_or(QString());
        case kFinding: return finding.text;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const names[kColumns] = {"Severity", "Cell", "Tag", "Parameter", "Value", "Finding"};
        return QString::fromLatin1(names[section]);
    }

    Severity SeverityOf(int row) const { return findings_[static_cast<size_t>(row)].severity; }

private:
    const std::vector<Finding>& findings_;
};

// Hides the info rows unless they are asked for.
class FindingsFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetShowEdits(bool show)
    {
        showEdits_ = show;
        // Makes the proxy ask filterAcceptsRow again for the rows, so the flag has to be set
        // before it.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        // The row is one of the source model, not of the sorted table; the cast relies on the
        // source being a FindingsModel.
        return showEdits_ || static_cast<const FindingsModel*>(sourceModel())->SeverityOf(row) != Severity::Info;
    }

private:
    bool showEdits_ = false;
};

}  // namespace

CheckFindingsDialog::CheckFindingsDialog(const TagFileCheckReport& report, const QString& path, QWidget* parent)
    : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("CheckFindingsDialog"));
    setWindowTitle(QStringLiteral("TAG File Check: ") + QFileInfo(path).fileName());
    setSizeGripEnabled(true);

    countsLabel = new QLabel(path + u'\n' + CheckSummaryLine(report, report.edits > 0), this);
    countsLabel->setObjectName(QStringLiteral("countsLabel"));
    countsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    showEditsBox = new QCheckBox(QStringLiteral("Show edited values"), this);
    showEditsBox->setObjectName(QStringLiteral("showEditsBox"));

    auto* model = new FindingsModel(report_.findings, this);
    auto* filter = new FindingsFilter(this);
    filter->setSourceModel(model);
    filter->setSortRole(kSortRole);
    proxy_ = filter;

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("findingsTable"));
    table->setModel(proxy_);
    // Turning sorting on sorts at once by the header's current section, so the reset to column -1
    // has to come after it.
    table->setSortingEnabled(true);
    table->sortByColumn(-1, Qt::AscendingOrder);  // the check's own order until a heading is clicked
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    // One width for each column before kFinding; the last one stretches over the rest.
    const int columnWidths[] = {64, 50, 80, 190, 140};
    for (int c = 0; c < kFinding; ++c) table->setColumnWidth(c, columnWidths[c]);

    saveButton = new QPushButton(QStringLiteral("Save Report..."), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    // Otherwise this button would become the default while it has the focus, and Enter would save
    // instead of close.
    saveButton->setAutoDefault(false);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(countsLabel, 1);
    top->addWidget(showEditsBox, 0, Qt::AlignBottom);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    resize(1000, 480);

    saveDialog.title = QStringLiteral("Save the Check Report");
    saveDialog.filters = {{QStringLiteral("Comma-separated text (*.csv)"), QStringLiteral("*.csv")}};
    saveDialog.defaultExt = QStringLiteral("csv");
    // Only the last suffix is dropped: "site.v2.csv" suggests "site.v2 check.csv".
    saveDialog.fileName = QFileInfo(path).completeBaseName() + QStringLiteral(" check.csv");
    saveDialog.initialDir = QFileInfo(path).absolutePath();
    saveDialog.overwritePrompt = true;

    // The box starts unchecked and the filter starts with the info rows hidden, so the two agree
    // before the first toggle.
    QObject::connect(showEditsBox, &QCheckBox::toggled, this, [filter](bool show) { filter->SetShowEdits(show); });
    ConnectClick(saveButton, [this] { SaveReport(); });
    QObject::connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

QString CheckFindingsDialog::Shown(int row, int column) const
{
    // Row and column count in the proxy, after filtering and sorting, so the same row can name
    // another finding once the user sorts; row must be below ShownRows().
    return proxy_->data(proxy_->index(row, column)).toString();
}

int CheckFindingsDialog::ShownRows() const { return proxy_->rowCount(); }

void CheckFindingsDialog::SaveReport()
{
    const std::optional<QString> path = Dialogs::Instance().ExecuteSave(saveDialog);
    if (!path) return;
    try {
        AtomicFile file(*path);
        // The CSV is made from the report and the box's state, so the order chosen by clicking a
        // heading does not reach it.
        file.Write(QByteArray("\xEF\xBB\xBF") + FindingsCsv(report_, showEditsBox->isChecked()));
        file.Commit();
    } catch (const FileSaveError& e) {
        ShowErrorDialog(e.Message());
    }
}

std::optional<QString> WindowCheckReport::ExecuteOpenCheckDialog()
{
    return Dialogs::Instance().ExecuteOpen(openDialog_);
}

void WindowCheckReport::ShowCheckReport(const TagFileCheckReport& report, const QString& path)
{
    // Edits alone do not open the dialog: no errors, no warnings and five edits still give the
    // success box.
    if (report.errors == 0 && report.warnings == 0) {
        ShowMessageBox(CheckSuccessText(path, report.tags), QStringLiteral("Success"));
        return;
    }
    CheckFindingsDialog dialog(report, path, parent_);
    // Blocks until the dialog is closed, which keeps the referenced report alive for as long as it
    // is shown.
    dialog.exec();
}
