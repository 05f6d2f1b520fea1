#pragma once

#include <QSize>
#include <QString>

class QWidget;

// A window's size and place kept between runs, in the program's settings ("tagfilegen"), under
// a name of its own. Restoring gives the window `size` when nothing was kept (or what was kept
// no longer fits a screen); saving keeps what the window has now.
void RestoreWindowPlace(QWidget& window, const QString& name, QSize size);
void SaveWindowPlace(const QWidget& window, const QString& name);
