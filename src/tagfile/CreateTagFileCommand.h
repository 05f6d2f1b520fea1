#pragma once

#include "CommandOutcome.h"

#include <QString>

class UserInterface;

// The create command: checks the default values workbook, asks for the tag list, reads it and
// the default values, asks where to save, writes the TAG file as a workbook or as CSV by the
// chosen name, and reports the outcome, all through ui; returns how the run ended. Errors
// outside the stretches it guards reach the caller, whose default error report shows them.
CommandOutcome CreateTagFile(UserInterface& ui, const QString& defaultValuesPath);
