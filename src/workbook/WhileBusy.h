#pragma once

#include <functional>

// Called now and then, on the caller's thread, while the spreadsheet application works on a
// long call (saving a big workbook), so that the caller's window can repaint and answer. It
// must not call the application. Empty: the call just works.
using WhileBusy = std::function<void()>;
