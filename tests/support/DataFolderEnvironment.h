#pragma once

#include "EnvironmentGuard.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <initializer_list>

// Points the programs' data folders at a test's own: the user's (XDG_DATA_HOME on Linux,
// APPDATA on Windows) and the system's (XDG_DATA_DIRS; Windows has none: an installed program's
// workbook lies beside it).
inline void PointUserDataHome(EnvironmentGuard& environment, const QString& folder)
{
#ifdef _WIN32
    environment.Set("APPDATA", QDir::toNativeSeparators(folder).toUtf8());
#else
    environment.Set("XDG_DATA_HOME", folder.toUtf8());
#endif
}

inline void PointSystemDataFolders(EnvironmentGuard& environment, const QStringList& folders)
{
#ifdef _WIN32
    (void)environment;
    (void)folders;
#else
    environment.Set("XDG_DATA_DIRS", folders.join(QLatin1Char(':')).toUtf8());
#endif
}

// A place in a system data folder, where the system has them: a null text on Windows.
inline QString InSystemDataFolder(const QString& place)
{
#ifdef _WIN32
    (void)place;
    return QString();
#else
    return place;
#endif
}

// The places looked at for the default values workbook, as the messages list them: in the
// system's own form, one a line; null texts (places the system has not) left out.
inline QString PlacesLines(std::initializer_list<QString> places)
{
    QStringList lines;
    for (const QString& place : places)
        if (!place.isNull()) lines << QDir::toNativeSeparators(place);
    return lines.join(QLatin1Char('\n'));
}
