#pragma once

#include "platform/Exception.h"

// A workbook file that cannot be read or written, a cell outside a sheet, or any other
// failure of the spreadsheet application. The text names the file and the reason.
class SpreadsheetError : public Exception {
public:
    using Exception::Exception;
};
