#pragma once

#include <QUrl>

// Hands a document or a link to the desktop under the hourglass, as the window's commands do.
// When no program is set up to open it, a plain message says so and names the file (its full
// path) or the link.
void ShellOpen(const QUrl& url);
