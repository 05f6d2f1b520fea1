#pragma once

#include <xlsxwriter.h>
#include <QString>
#include <memory>

// What the .xlsx writer needs around libxlsxwriter: an owning pointer for its workbook and its
// errors turned into our text.

// Frees a workbook that was never closed (closing writes the file).
struct LxwWorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using LxwWorkbookPtr = std::unique_ptr<lxw_workbook, LxwWorkbookFree>;

// The reason a call of the library failed, ending with a full stop: the system's reason when
// there is one (errno after the call, a full disk), else the library's text.
QString LxwReason(lxw_error error, int systemError = 0);
