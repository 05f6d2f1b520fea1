#pragma once

#include <QStringList>
#include <cstdio>

// The batch tool: makes, updates, checks or sets values of a TAG file from the command line, with
// the same steps and messages as the window's create, update and check commands and the grid's
// edits.
//
//   tagfilegen [--separator SEP] [--defaults WORKBOOK] TAGLIST OUTPUT
//   tagfilegen --update EXISTING [--dry-run] [--no-backup] [--separator SEP] [--defaults WORKBOOK] TAGLIST OUTPUT
//   tagfilegen --check TAGFILE [--csv] [--edits] [--separator SEP] [--defaults WORKBOOK] [TAGLIST]
//   tagfilegen --set PARAMETER=VALUE [--set ...] [--tags PATTERN] [--dry-run] [--no-backup] [--separator SEP]
//              [--defaults WORKBOOK] TAGFILE [OUTPUT]
//
// --set splits its value at the first "=" and puts VALUE into PARAMETER's row for every tag
// whose name PATTERN matches ("*", "?"; every tag without --tags); OUTPUT defaults to TAGFILE.
// A value that would be an error is refused with its reason (status 1) and nothing is written.
//
// Messages go to err (failures) and out (the success text); a progress bar goes to err while a
// workbook is written when errIsTerminal; a check prints its findings to out. Returns the exit
// status: 0 success (a check without errors), 1 failure (a check with errors), 2 wrong usage.
int RunBatchTool(const QStringList& arguments, FILE* out, FILE* err, bool errIsTerminal);
