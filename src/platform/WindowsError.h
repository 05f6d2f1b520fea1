#pragma once

#include <QString>

// The system's text for a Windows error code (GetLastError), without its closing full stop, as
// a message gives the reason of a failed file operation ("Access is denied").
QString WindowsErrorText(unsigned long code);
