#pragma once

#include "tagfile/CommandOutcome.h"
#include "tagfile/UpdateTagFileCommand.h"

#include <QString>
#include <optional>
#include <vector>

class UserInterface;

// One value to set: the parameter as column A names it, and the text as it would be typed
// into the cell.
struct ParameterValue {
    QString parameter;
    QString value;
};

struct SetValuesRequest {
    QString tagFilePath;
    QString outputPath;                  // the TAG file itself when it is the same
    std::vector<ParameterValue> values;  // in order: a later value of one parameter wins
    std::optional<QString> tagPattern;   // "*" and "?" over the tag names; every tag without it
    UpdateMode mode = UpdateMode::Write;
    UpdateBackup backup = UpdateBackup::Keep;
};

// Sets values across the tags of a TAG file, as the grid's edits do, for scripts: checks that
// the default values workbook exists, takes the separator from the field, reads the default
// values and the TAG file, finds each parameter's row by its name in column A (trimmed) and
// the tags whose names match the pattern, puts each value into those cells as typed
// (TypedCellValue), holds them to the check's rules, and writes the file as the update writes
// it (backup, summary), or in a dry run says what it would write. A parameter the file has no
// row for, a pattern no tag matches, a value that would be an error in some cell, or a tag
// name that the file cannot be written with (WriteTagGrid) is reported in the error dialog
// with its reason, and nothing is written (Failed). Errors outside the stretches it guards
// reach the caller.
CommandOutcome SetTagValues(UserInterface& ui, const QString& defaultValuesPath, const SetValuesRequest& request);
