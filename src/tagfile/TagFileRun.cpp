/*
 * Carries a command from its inputs to a written TAG file in steps that answer false once the run
 * has ended, with the reason kept in outcome_. The tags, separator and existing grid come either
 * from ReadInputs and ReadTagFile or, ready made, from TakeTagFile; AskOutputPath or SetOutputPath
 * then names the target for Write. Write reads tags_ without a test, so a tag list must be in
 * place before it. Steps report expected failures themselves, while an exception passes through
 * and leaves the destructor to clear the status bar.
 */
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
#include "platform/ExistingFile.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace {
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
        // Item counts from 1, and the application has just been started, so the workbook just
        // added is its first.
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
    // Comparing with the count at construction tells an error of this run from one already under
    // way. A run made while one exception unwinds starts at 1: it leaves normally at 1 and does
    // nothing here, but a new error makes it 2 and the display is cleared.
    if (!statusInUse_ || std::uncaught_exceptions() <= exceptionsAtStart_) return;
    try {
        ui_.ProgressGauge().SetShowText(false);
        ui_.SetStatusText(QString());
    } catch (...) {
        // The error on its way is the one to report.
    }
}

// Always answers false, so that a step can record its outcome and leave in one return statement.
bool TagFileRun::End(CommandOutcome outcome)
{
    outcome_ = outcome;
    return false;
}

const DefaultParameterTable& TagFileRun::Table() const { return table_ ? *table_ : TheDefaultParameterTable(); }

bool TagFileRun::FindDefaultValues()
{
    if (IsExistingFile(defaultValuesPath_)) return true;
    ui_.MessageBox(DefaultValuesAbsentMessage(DefaultValuesPlacesLookedAt(defaultValuesPath_, ui_.ProgramFolder())),
                   QStringLiteral("TAG File"));
    return End(CommandOutcome::Failed);
}

bool TagFileRun::ReadInputs() { return ReadInputs(true, std::nullopt); }

bool TagFileRun::ReadInputs(const std::optional<QString>& tagListPath) { return ReadInputs(false, tagListPath); }

bool TagFileRun::ReadInputs(bool askForTagList, const std::optional<QString>& tagListPath)
{
    std::optional<QString> path = tagListPath;
    if (askForTagList) {
        path = ui_.ExecuteOpenDialog();
        if (!path) return End(CommandOutcome::Cancelled);
        // Another extension ends the run like a cancel, with no message.
        if (LowerCaseExtension(*path) != QLatin1String(".ini")) return End(CommandOutcome::Cancelled);
    }
    // Without a path tags_ stays empty, which HasTags reports.
    if (path) {
        tags_ = ReadTagList(*path, ui_);
        if (!tags_) return End(CommandOutcome::Failed);
    }

    separator_ = SeparatorFromField(ui_.SeparatorText());
    TagNameSeparator() = separator_;

    // From here on the readers and the writers show what they do in the status bar; a run that
    // ends on a failure empties it, as a run that succeeds does.
    statusInUse_ = true;
    if (!ReadDefaultValuesWorkbook(defaultValuesPath_, ui_)) {
        ui_.SetStatusText(QString());
        return End(CommandOutcome::Failed);
    }
    return true;
}

bool TagFileRun::ReadTagFile(const QString& path)
{
    existing_ = ReadExistingTagFile(path, ui_);
    if (!existing_) return End(CommandOutcome::Failed);
    return true;
}

void TagFileRun::TakeTagFile(ExistingTagFile file, TagList tags, const DefaultParameterTable& table,
                             AnsiString separator)
{
    existing_ = std::move(file);
    tags_ = std::move(tags);
    table_ = &table;
    separator_ = std::move(separator);
    // ReadInputs is skipped on this route, so the flag that arms the destructor's clearing is set
    // here.
    statusInUse_ = true;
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

bool TagFileRun::Write(const KeptCells* kept)
{
    const QString& path = outputPath_;
    const ExistingTagFile* existing = kept && existing_ ? &*existing_ : nullptr;
    if (!IsWorkbookTagFileName(path)) {
        // The result lists cells and is no success flag, so this branch succeeds whenever the call
        // returns.
        questionMarks_ = WriteTagCsv(path, *tags_, Table(), ui_, kept);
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
    // The product is formed in 64 bits and capped, since a long tag list could overflow int; 9
    // tags give 10 times kParameterCount.
    gauge.SetMaxValue(static_cast<int>(std::min<qint64>((qint64{tagCount} + 1) * kParameterCount, INT_MAX)));
    gauge.SetShowText(true);
    std::optional<ReportedCells> rounded = WriteTagWorkbook(path, *tags_, Table(), separator_, ui_, kept, existing);
    // Only a missing result means failure; an empty list means that no number was rounded.
    if (!rounded) return End(CommandOutcome::Failed);
    roundedNumbers_ = std::move(*rounded);
    return true;
}

void TagFileRun::Finish()
{
    ui_.SetStatusText(QString());
    ui_.SetCursor(ScreenCursor::Default);
}

void TagFileRun::Succeed(const QString& text)
{
    Finish();
    ui_.MessageBox(text, QStringLiteral("Success"));
    // Set last, so an error thrown by the box leaves the outcome as it was.
    outcome_ = CommandOutcome::Succeeded;
}
