#pragma once

#include "platform/Exception.h"

// The reason a workbook file cannot be read, without the path: the reader that catches it
// names the file.
class WorkbookFileRefusal : public Exception {
public:
    using Exception::Exception;
};
