#include "SpreadsheetApplication.h"

#include "ApplicationObject.h"
#include "automation/LateBound.h"

void RegisterSpreadsheetApplication()
{
    RegisterServer("Excel.Application", &CreateSpreadsheetApplication);
}

DispatchRef CreateSpreadsheetApplication() { return std::make_shared<ApplicationObject>(); }
