/*
 * Stacks a wait cursor for each HourGlass and empties the whole stack otherwise, so the first
 * Default ends nested hourglasses too.
 */
#include "Cursor.h"

#include <QCursor>
#include <QGuiApplication>

void SetScreenCursor(ScreenCursor cursor)
{
    if (cursor == ScreenCursor::HourGlass) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        return;
    }
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}
