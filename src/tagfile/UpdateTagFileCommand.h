#pragma once

#include "CommandOutcome.h"

#include <QString>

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
// A dry run reads everything, says "TAG File would be updated:" with the same summary and
// writes nothing. When the chosen file exists, the file replaced becomes its backup, which the
// summary names, once the new file is in place: an update that fails or ends early leaves every
// file of the folder as it was, an earlier backup included. Errors outside the stretches it
// guards reach the caller.
CommandOutcome UpdateTagFile(UserInterface& ui, const QString& defaultValuesPath, UpdateMode mode = UpdateMode::Write,
                             UpdateBackup backup = UpdateBackup::Keep);
