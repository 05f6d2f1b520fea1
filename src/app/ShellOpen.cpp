/*
 * Tries to open a URL and tells the user when that fails.
 */
#include "ShellOpen.h"

#include "platform/Cursor.h"
#include "platform/UrlOpener.h"
#include "platform/UserMessages.h"

#include <QDir>

void ShellOpen(const QUrl& url)
{
    bool opened = false;
    {
        // The block ends the hourglass before the message waits for the user.
        HourGlassCursor busy;
        opened = OpenUrl(url);
    }
    if (opened) return;
    const QString name = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    ShowPlainMessage(QStringLiteral("No program is set up to open\n") + name);
}
