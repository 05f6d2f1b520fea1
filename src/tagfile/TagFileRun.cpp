#include "TagFileRun.h"

#include "FileNameExtension.h"
#include "TagCsvWriter.h"
#include "TagNameSeparator.h"
#include "TagWorkbookWriter.h"
#include "automation/Guards.h"
#include "automation/LateBound.h"
#include "automation/SpreadsheetHandles.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "defaults/DefaultValuesWorkbookLocation.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <exception>

namespace {
bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Starts the spreadsheet application and takes the first worksheet of a new workbook into the
// handles. Returns false when any step fails, with the application told to quit.
bool PrepareNewWorkbook(UserInterface& ui)
{
    SpreadsheetHandles& h = Handles();
    try {
        ui.ProcessMessages();
        h.App = CreateApplication("Excel.Application");
        PutProperty(h.App, "Visible", false);
        h.Books = GetProperty(h.App, "Workbooks");
        CallMethod(h.Books, "Add");
        h.NewBook = GetProperty(h.Books, "Item", {int32_t{1}});
        h.Sheets = GetProperty(h.NewBook, "Worksheets");
        h.Sheet = GetProperty(h.Sheets, "Item", {int32_t{1}});
        return true;
    } catch (const std::exception&) {
        QuitAndReleaseAll();
        return false;
    }
}
}  // namespace

TagFileRun::TagFileRun(UserInterface& ui, QString defaultValuesPath)
    : ui_(ui), defaultValuesPath_(std::move(defaultValuesPath)), exceptionsAtStart_(std::uncaught_exceptions())
{}

TagFileRun::~TagFileRun()
{
    if (!statusInUse_ || std::uncaught_exceptions() <= exceptionsAtStart_) return;
    try {
        ui_.SetStatusText(QString());
    } catch (...) {
        // The error on its way is the one to report.
    }
}

bool TagFileRun::End(CommandOutcome outcome)
{
    outcome_ = outcome;
    return false;
}

bool TagFileRun::ReadInputs()
{
    if (!FileExists(defaultValuesPath_)) {
        ui_.MessageBox(
            DefaultValuesAbsentMessage(QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls"),
                                       DefaultValuesPlacesLookedAt(defaultValuesPath_, ui_.ProgramFolder())),
            QStringLiteral("TAG File"));
        return End(CommandOutcome::Failed);
    }

    const std::optional<QString> tagListPath = ui_.ExecuteOpenDialog();
    if (!tagListPath) return End(CommandOutcome::Cancelled);
    if (LowerCaseExtension(*tagListPath) != QLatin1String(".ini")) return End(CommandOutcome::Cancelled);

    tags_ = ReadTagList(*tagListPath, ui_);
    if (!tags_) return End(CommandOutcome::Failed);

    TagNameSeparator() = SeparatorFromField(ui_.SeparatorText());

    // From here on the reader and the writers show what they do in the status bar; a run that
    // ends on a failure empties it, as a run that succeeds does.
    statusInUse_ = true;
    if (!ReadDefaultValuesWorkbook(defaultValuesPath_, ui_)) {
        ui_.SetStatusText(QString());
        return End(CommandOutcome::Failed);
    }
    return true;
}

bool TagFileRun::AskOutputPath(const SaveDialogSettings& settings)
{
    ui_.SetCursor(ScreenCursor::Default);
    const std::optional<QString> path = ui_.ExecuteSaveDialog(settings);
    if (!path) {
        ui_.SetStatusText(QString());
        return End(CommandOutcome::Cancelled);
    }
    outputPath_ = *path;
    return true;
}

bool TagFileRun::Write(const KeptCells* kept, const ExistingTagFile* existing)
{
    const QString& path = outputPath_;
    if (!IsWorkbookTagFileName(path)) {
        questionMarks_ = WriteTagCsv(path, *tags_, TheDefaultParameterTable(), ui_, kept);
        return true;
    }

    ui_.SetStatusText(QStringLiteral("Creating TAG File - Please Wait..."));
    if (!PrepareNewWorkbook(ui_)) {
        ui_.SetCursor(ScreenCursor::Default);
        ui_.ShowMessage(QStringLiteral("Unable to open excel file to read: ") + path);
        ui_.SetStatusText(QString());
        return End(CommandOutcome::Failed);
    }
    const int tagCount = static_cast<int>(tags_->size());
    Gauge& gauge = ui_.ProgressGauge();
    gauge.SetProgress(0);
    gauge.SetMaxValue(static_cast<int>(std::min<qint64>((qint64{tagCount} + 1) * kParameterCount, INT_MAX)));
    gauge.SetShowText(true);
    if (!WriteTagWorkbook(path, *tags_, TheDefaultParameterTable(), TagNameSeparator(), ui_, kept, existing))
        return End(CommandOutcome::Failed);
    return true;
}

void TagFileRun::Succeed(const QString& text)
{
    ui_.SetStatusText(QString());
    ui_.SetCursor(ScreenCursor::Default);
    ui_.MessageBox(text, QStringLiteral("Success"));
    outcome_ = CommandOutcome::Succeeded;
}
