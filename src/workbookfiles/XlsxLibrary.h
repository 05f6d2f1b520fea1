#pragma once

#include <QString>
#include <memory>

// What the .xlsx writer needs around libxlsxwriter: an owning pointer for its workbook and its
// errors turned into our text. The library's own header stays in the .cpp files that call it.

struct lxw_workbook;

// Frees a workbook that was never closed (closing writes the file).
struct LxwWorkbookFree {
    void operator()(lxw_workbook* workbook) const;
};
using LxwWorkbookPtr = std::unique_ptr<lxw_workbook, LxwWorkbookFree>;

// The reason a call of the library failed (its lxw_error), ending with a full stop: the system's
// reason when there is one (errno after the call, a full disk), else the library's text.
QString LxwReason(int error, int systemError = 0);
