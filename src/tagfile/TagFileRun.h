#pragma once

#include "CommandOutcome.h"
#include "ExistingTagFile.h"
#include "ReportedCells.h"
#include "TagList.h"
#include "platform/AnsiString.h"
#include "platform/UserInterface.h"

#include <QString>
#include <optional>

class KeptCells;
struct DefaultParameterTable;

// One run of a command (create, update or check), in the steps the three share, in their order.
// Each step reports its own failures through the user interface and answers false when the run
// has ended there; Outcome() then says how. Errors outside the stretches the steps guard reach
// the caller, as the create command's do.
class TagFileRun {
public:
    TagFileRun(UserInterface& ui, QString defaultValuesPath);
    // Empties the status text and hides the gauge's text when an error leaves the run after the
    // default values began to be read: the readers, the writers and the save leave their last
    // text standing as the error passes to the default error report.
    ~TagFileRun();
    TagFileRun(const TagFileRun&) = delete;
    TagFileRun& operator=(const TagFileRun&) = delete;

    // Checks that the default values workbook exists; without it the message box names the
    // places looked at ("Default TAG File Absent!...").
    bool FindDefaultValues();

    // The inputs, in their order: the tag list, the separator from the field (set as the
    // process-wide TagNameSeparator too) and the default values. ReadInputs() asks for the tag
    // list in the open dialog (it must end in ".ini"); ReadInputs(path) reads the one given, and
    // none without one.
    bool ReadInputs();
    bool ReadInputs(const std::optional<QString>& tagListPath);

    // Reads the existing TAG file at path as the update and the check take it.
    bool ReadTagFile(const QString& path);

    // Takes a TAG file already read (and edited) as the existing one, with its own tags as the
    // tag list and the default values and separator it was checked with, in place of the first
    // steps; the process-wide ones are neither read nor set. table must outlive the run.
    void TakeTagFile(ExistingTagFile file, TagList tags, const DefaultParameterTable& table, AnsiString separator);

    // Sets the cursor to the arrow and shows the save dialog with the given settings; a
    // cancel empties the status text.
    bool AskOutputPath(const SaveDialogSettings& settings);

    // Sets the output path without asking.
    void SetOutputPath(const QString& path) { outputPath_ = path; }

    // Writes the TAG file under the chosen path: a workbook for the names that get one, with
    // the application prepared and the gauge set, else CSV. kept holds the cells taken from the
    // existing TAG file, which gives a workbook its TAG sheet's name and other worksheets;
    // without it the grid is the create command's.
    bool Write(const KeptCells* kept = nullptr);

    // Empties the status text and sets the cursor to the arrow, before the run's last word.
    void Finish();
    // Finish, then the success box.
    void Succeed(const QString& text);

    // Ends the run at a step of one command's own.
    bool End(CommandOutcome outcome);

    // Whether the tag list was read (ReadInputs(path) without a path reads none).
    bool HasTags() const { return tags_.has_value(); }
    const TagList& Tags() const { return *tags_; }
    const AnsiString& Separator() const { return separator_; }
    const DefaultParameterTable& Table() const;
    const ExistingTagFile& Existing() const { return *existing_; }
    // The cells that Write put into a comma-separated file with "?" for characters that
    // Windows-1252 cannot hold.
    const ReportedCells& QuestionMarkCells() const { return questionMarks_; }
    // The cells whose numbers Write put into an .xlsx file rounded to 16 significant digits
    // (where the system's writer keeps no more).
    const ReportedCells& RoundedNumberCells() const { return roundedNumbers_; }
    const QString& OutputPath() const { return outputPath_; }
    CommandOutcome Outcome() const { return outcome_; }

private:
    bool ReadInputs(bool askForTagList, const std::optional<QString>& tagListPath);

    UserInterface& ui_;
    QString defaultValuesPath_;
    std::optional<TagList> tags_;
    AnsiString separator_;
    const DefaultParameterTable* table_ = nullptr;  // TakeTagFile's; else the process-wide one
    std::optional<ExistingTagFile> existing_;
    QString outputPath_;
    ReportedCells questionMarks_;
    ReportedCells roundedNumbers_;
    // Until a step ends the run, an error that leaves it reaches the caller as a failure.
    CommandOutcome outcome_ = CommandOutcome::Failed;
    bool statusInUse_ = false;
    const int exceptionsAtStart_;
};
