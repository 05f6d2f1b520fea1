#pragma once

#include "CommandOutcome.h"

#include <QString>

class UserInterface;

// The default values workbook beside the program: programFolder ends with its separator.
QString DefaultValuesWorkbookPath(const QString& programFolder);

// The extension of the name after the last path separator, from its last "." on ("." included),
// with ASCII letters in lower case; empty when there is none.
QString LowerCaseExtension(const QString& path);

// True for the names that get a workbook (".xlr", ".xls", ".xlsx" in any letter case).
bool IsWorkbookTagFileName(const QString& path);

// The create command: checks the default values workbook, asks for the tag list, reads it and
// the default values, asks where to save, writes the TAG file as a workbook or as CSV by the
// chosen name, and reports the outcome, all through ui; returns how the run ended. Errors
// outside the stretches it guards reach the caller, whose default error report shows them.
CommandOutcome CreateTagFile(UserInterface& ui, const QString& defaultValuesPath);
