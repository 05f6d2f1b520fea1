#pragma once

#include <QStringList>
#include <cstdio>

// The batch tool: makes or updates a TAG file from the command line, with the same steps and
// messages as the window's create and update commands.
//
//   tagfilegen [--separator SEP] [--defaults WORKBOOK] TAGLIST OUTPUT
//   tagfilegen --update EXISTING [--dry-run] [--no-backup] [--separator SEP] [--defaults WORKBOOK] TAGLIST OUTPUT
//
// Messages go to err (failures) and out (the success text); a progress bar goes to err while a
// workbook is written when errIsTerminal. Returns the exit status: 0 success, 1 failure,
// 2 wrong usage.
int RunBatchTool(const QStringList& arguments, FILE* out, FILE* err, bool errIsTerminal);
