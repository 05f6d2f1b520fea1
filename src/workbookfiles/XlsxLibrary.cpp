/*
 * Frees libxlsxwriter workbooks and turns failed calls into readable text.
 */
#include "XlsxLibrary.h"

#include "platform/SystemError.h"

#include <xlsxwriter.h>

void LxwWorkbookFree::operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }

QString LxwReason(int error, int systemError)
{
    QString reason = systemError != 0 ? SystemErrorText(systemError)
                                      : QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
    // Added only when missing, so a text with its own stop keeps just that.
    if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    return reason;
}
