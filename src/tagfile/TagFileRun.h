#pragma once

#include "CommandOutcome.h"
#include "ReportedCells.h"
#include "TagList.h"
#include "platform/UserInterface.h"

#include <QString>
#include <optional>

class KeptCells;
struct ExistingTagFile;

// One run of a command that writes a TAG file, in the steps that the create and the update
// commands share, in their order. Each step reports its own failures through the user
// interface and answers false when the run has ended there; Outcome() then says how. Errors
// outside the stretches the steps guard reach the caller, as the create command's do.
class TagFileRun {
public:
    TagFileRun(UserInterface& ui, QString defaultValuesPath);
    // Empties the status text when an error leaves the run after the default values began to
    // be read: the reader, the writers and the save leave their last text standing as the error
    // passes to the default error report.
    ~TagFileRun();
    TagFileRun(const TagFileRun&) = delete;
    TagFileRun& operator=(const TagFileRun&) = delete;

    // Checks that the default values workbook exists, asks for the tag list (it must end in
    // ".ini"), reads it, takes the separator from the field and reads the default values.
    bool ReadInputs();

    // Sets the cursor to the arrow and shows the save dialog with the given settings; a
    // cancel empties the status text.
    bool AskOutputPath(const SaveDialogSettings& settings);

    // Writes the TAG file under the chosen path: a workbook for the names that get one, with
    // the application prepared and the gauge set, else CSV. kept holds the cells taken from an
    // existing TAG file; without it the grid is the create command's. existing, the file an
    // update comes from, gives a workbook its TAG sheet's name and other worksheets.
    bool Write(const KeptCells* kept = nullptr, const ExistingTagFile* existing = nullptr);

    // Empties the status text, sets the cursor to the arrow and shows the success box.
    void Succeed(const QString& text);

    // Ends the run at a step of one command's own.
    bool End(CommandOutcome outcome);

    const TagList& Tags() const { return *tags_; }
    // The cells that Write put into a comma-separated file with "?" for characters that
    // Windows-1252 cannot hold.
    const ReportedCells& QuestionMarkCells() const { return questionMarks_; }
    const QString& OutputPath() const { return outputPath_; }
    CommandOutcome Outcome() const { return outcome_; }

private:
    UserInterface& ui_;
    QString defaultValuesPath_;
    std::optional<TagList> tags_;
    QString outputPath_;
    ReportedCells questionMarks_;
    // Until a step ends the run, an error that leaves it reaches the caller as a failure.
    CommandOutcome outcome_ = CommandOutcome::Failed;
    bool statusInUse_ = false;
    const int exceptionsAtStart_;
};
