#pragma once

#include "WhileBusy.h"
#include "automation/Variant.h"

// The in-process spreadsheet application: Application > Workbooks > Workbook > Worksheets >
// Worksheet > Range, reached only through late-bound calls (automation/LateBound.h).

// Registers the application under the ProgID "Excel.Application". Only start-up code and
// tests call it. A window passes what keeps it answering during long calls.
void RegisterSpreadsheetApplication(WhileBusy whileBusy = {});

// A new, independent instance of the application (what CreateApplication gives once the
// application is registered).
DispatchRef CreateSpreadsheetApplication(WhileBusy whileBusy = {});
