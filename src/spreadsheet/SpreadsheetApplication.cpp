/*
 * Makes the spreadsheet reachable by late-bound callers: the registered factory builds a separate
 * ApplicationObject per call, each given its own copy of whileBusy.
 */
#include "SpreadsheetApplication.h"

#include "ApplicationObject.h"
#include "automation/LateBound.h"

void RegisterSpreadsheetApplication(WhileBusy whileBusy)
{
    RegisterServer("Excel.Application",
                   [whileBusy = std::move(whileBusy)] { return CreateSpreadsheetApplication(whileBusy); });
}

DispatchRef CreateSpreadsheetApplication(WhileBusy whileBusy)
{
    return std::make_shared<ApplicationObject>(std::move(whileBusy));
}
