/*
 * Finds the data folders from environment variables, read afresh at each call, with one set of
 * functions for Windows and another for other systems. A variable counts only when it holds an
 * absolute path; otherwise a default takes its place or it is passed over. The folders named for
 * people are fixed text.
 */
#include "DataFolders.h"

#include <QDir>

#ifdef _WIN32
QString UserDataHome()
{
    const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    if (QDir::isAbsolutePath(appData)) return QDir::cleanPath(appData);
    return QDir::homePath() + QStringLiteral("/AppData/Roaming");
}

QStringList SystemDataFolders() { return {}; }

QString UserDataHomeAsNamed() { return QStringLiteral("%APPDATA%\\"); }

QStringList SystemDataFoldersAsNamed() { return {}; }

bool IsInstalledProgramFolder(const QString& folder)
{
    // The added slash makes the match end at a whole folder name: "C:/Program Files" does not
    // match "C:/Program Files (x86)/App".
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder)) + QLatin1Char('/');
    for (const char* variable : {"ProgramFiles", "ProgramW6432"}) {
        const QString programFiles = QDir::cleanPath(QDir::fromNativeSeparators(qEnvironmentVariable(variable)));
        if (QDir::isAbsolutePath(programFiles) && path.startsWith(programFiles + QLatin1Char('/'), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
#else
QString UserDataHome()
{
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(home)) return QDir::cleanPath(home);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QStringList SystemDataFolders()
{
    QStringList dirs;
    // Relative entries are dropped and the order is kept: "/a:b:/c/" gives "/a" and "/c", while
    // "b" alone gives the defaults.
    for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) dirs.append(QDir::cleanPath(dir));
    if (dirs.isEmpty()) dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}

QString UserDataHomeAsNamed() { return QStringLiteral("~/.local/share/"); }

QStringList SystemDataFoldersAsNamed() { return {QStringLiteral("/usr/share/")}; }

bool IsInstalledProgramFolder(const QString&) { return false; }
#endif
