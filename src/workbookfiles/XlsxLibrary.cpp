#include "XlsxLibrary.h"

#include "platform/SystemError.h"

QString LxwReason(lxw_error error, int systemError)
{
    QString reason = systemError != 0 ? SystemErrorText(systemError) : QString::fromUtf8(lxw_strerror(error));
    if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    return reason;
}
