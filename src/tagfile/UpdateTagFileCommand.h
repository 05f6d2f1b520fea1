#pragma once

#include "CommandOutcome.h"

#include <QString>
#include <optional>

class TagFileRun;
struct UpdatePlan;

class UserInterface;

// Whether an update writes its TAG file or only says what it would write.
enum class UpdateMode { Write, DryRun };
// Whether an update that replaces a file keeps the previous one as a backup (BackupPath).
enum class UpdateBackup { Keep, None };

// The update command: the create command's first steps (default values workbook, tag list,
// separator, default values), then the existing TAG file to update, read through the
// spreadsheet application; the save dialog proposing that file's name; the grid the create
// command would write for the new list, with every cell of a tag still listed taken from the
// existing file as it is; and a success text that counts the tags kept, added and removed.
// A dry run reads everything, says "TAG File would be updated:" with the same summary (the
// numbers an .xlsx file would hold changed named too) and writes nothing. When the chosen file
// exists, the file replaced becomes its backup, which the summary names, once the new file is
// in place: an update that fails or ends early leaves every file of the folder as it was, an
// earlier backup included; one whose backup cannot take its name once the file is replaced
// raises an Exception naming the file that holds the previous content (KeptBackup::Commit).
// Errors outside the stretches it guards reach the caller.
CommandOutcome UpdateTagFile(UserInterface& ui, const QString& defaultValuesPath, UpdateMode mode = UpdateMode::Write,
                             UpdateBackup backup = UpdateBackup::Keep);

// What the writing of an update gives its success text: the summary after the path (with the
// backup kept and the cells the new file could not hold as they were), and whether the new
// file holds every tag, row, column, formula result, worksheet and character the old one did
// (nothing to tell beyond the counts).
struct UpdateWritten {
    QString summary;
    bool keptEverything = true;
};

// The update's last steps for a run whose inputs, existing file and output path are set:
// with a backup of the file the output replaces (unless `backup` says none), writes the plan's
// grid as the update writes it, or in a dry run writes nothing. Nothing on a failure, which
// the run has reported, every file of the folder left as it was.
std::optional<UpdateWritten> WriteUpdate(TagFileRun& run, const UpdatePlan& plan, UpdateMode mode, UpdateBackup backup);
