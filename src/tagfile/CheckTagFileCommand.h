#pragma once

#include "CommandOutcome.h"
#include "ExistingTagFile.h"
#include "TagFileCheck.h"
#include "platform/AnsiString.h"

#include <QString>
#include <functional>
#include <optional>

class UserInterface;
struct DefaultParameterTable;

// A TAG file as the check read it, with the default values and the separator it held the
// file to (what the window's grid keeps holding the file to).
struct CheckedTagFile {
    const QString& path;
    const ExistingTagFile& file;
    const DefaultParameterTable& table;
    const AnsiString& separator;
};

// What the check command shows of its own besides the user interface's messages: the window
// with a dialog, the batch tool with lines on standard output.
class CheckReportView {
public:
    virtual ~CheckReportView() = default;
    // The open dialog "Select the TAG File to Check"; the full path chosen, or nothing when cancelled.
    virtual std::optional<QString> ExecuteOpenCheckDialog() = 0;
    // Shows the findings of a check that ran to its end, of the file as read (the window opens
    // it in the grid to work on).
    virtual void ShowCheckReport(const TagFileCheckReport& report, const CheckedTagFile& checked) = 0;
};

struct CheckOptions {
    std::optional<QString> tagListPath;  // every tag must be listed in it, every listed tag present
    bool showEdits = false;              // info findings for the values the create command would not write
    // A further check of the grid that adds its findings and counts to the report (the items
    // looked up on the plant's server); it runs after the rules' check, before the report is shown.
    std::function<void(const TagFileCheckInput&, TagFileCheckReport&)> furtherCheck = nullptr;
};

// The check command: checks that the default values workbook exists, asks for the TAG file,
// reads the tag list when one is given, takes the separator from the field, reads the default
// values as the create command does and the TAG file as the update command does, holds every
// value to the default values' rules with the status text "Checking TAG File: "name"" and the
// gauge going, and shows the findings. Succeeded when there is no error (warnings allowed);
// Failed when there are errors or an input cannot be read (reported as the readers report
// it); Cancelled when the dialog was. Errors outside what the readers guard reach the caller.
CommandOutcome CheckTagFile(UserInterface& ui, CheckReportView& view, const QString& defaultValuesPath,
                            const CheckOptions& options = {});
