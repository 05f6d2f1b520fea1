#pragma once

#include "SpreadsheetHandles.h"

// Sends "Quit" to the application in Handles().App if it holds one, then releases all seven
// handles; the handles are released even when "Quit" fails, whose error then goes on.
void QuitAndReleaseAll();
