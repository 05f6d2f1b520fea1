/*
 * Keeps window geometry in QSettings, saved and restored under the same per-name key.
 */
#include "WindowPlace.h"

#include <QSettings>
#include <QWidget>

namespace {
QSettings Settings() { return QSettings(QStringLiteral("tagfilegen"), QStringLiteral("tagfilegen")); }

// The name "main" gives "main/geometry"; another suffix would lose places already kept.
QString Key(const QString& name) { return name + QStringLiteral("/geometry"); }
}  // namespace

void RestoreWindowPlace(QWidget& window, const QString& name, QSize size)
{
    // Applied first, since the early return below leaves this size standing.
    window.resize(size);
    const QByteArray kept = Settings().value(Key(name)).toByteArray();
    if (kept.isEmpty()) return;
    // restoreGeometry keeps a window on a screen that is still there.
    if (!window.restoreGeometry(kept)) window.resize(size);
}

void SaveWindowPlace(const QWidget& window, const QString& name)
{
    Settings().setValue(Key(name), window.saveGeometry());
}
