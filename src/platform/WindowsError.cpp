/*
 * Asks Windows for the message of an error code and falls back to the bare number when it gets
 * none.
 */
#include "WindowsError.h"

#include <windows.h>

QString WindowsErrorText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = size ? QString::fromWCharArray(buffer, size) : QStringLiteral("Windows error %1").arg(code);
    if (buffer) LocalFree(buffer);
    // System messages usually end in a line break, which must go first or the loop would not find
    // the full stop.
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}
