#pragma once

#include "SpreadsheetHandles.h"

// Sends "Quit" to the application in Handles().App if it holds one, then releases all seven
// handles; the handles are released even when "Quit" fails, whose error then goes on.
void QuitAndReleaseAll();

// Closes the workbook in Handles().OpenedBook if it holds one, makes the application quit and
// releases all seven handles, letting no failure of these calls out: used on the way out of an
// error, which is the one to report.
void CloseQuitAndReleaseAll();
