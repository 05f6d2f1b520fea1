#pragma once

#include "platform/Exception.h"

// The reason a workbook file cannot be read, without the path: every reader raises it, and
// ReadWorkbook (WorkbookFiles.h), the one entry, names the file.
class WorkbookFileRefusal : public Exception {
public:
    using Exception::Exception;
};
