#include "DefaultValuesWorkbookLocation.h"

#include "DefaultValuesReader.h"
#include "platform/Exception.h"
#include "platform/ExistingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace {
// The programs' folder under the data folders; the build installs the shipped workbook there.
const QString kDataFolderName = QStringLiteral(TFG_DATA_FOLDER_NAME);

QString InDataFolder(const QString& base)
{
    return base + QLatin1Char('/') + kDataFolderName + QLatin1Char('/') + kDefaultValuesFileName;
}

QString UserDataHome()
{
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(home)) return QDir::cleanPath(home);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QStringList SystemDataDirs()
{
    QStringList dirs;
    for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) dirs.append(QDir::cleanPath(dir));
    if (dirs.isEmpty()) dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}
}  // namespace

std::vector<DefaultValuesWorkbookLocation> DefaultValuesWorkbookPlaces(const QString& programFolder)
{
    std::vector<DefaultValuesWorkbookLocation> places{
        {programFolder + kDefaultValuesFileName, DefaultValuesOrigin::ProgramFolder},
        {UserDefaultValuesWorkbookPath(), DefaultValuesOrigin::User},
    };
    for (const QString& dir : SystemDataDirs()) places.push_back({InDataFolder(dir), DefaultValuesOrigin::Shipped});
    return places;
}

std::optional<DefaultValuesWorkbookLocation> FindDefaultValuesWorkbook(const QString& programFolder)
{
    for (DefaultValuesWorkbookLocation& place : DefaultValuesWorkbookPlaces(programFolder))
        if (IsExistingFile(place.path)) return std::move(place);
    return std::nullopt;
}

QString DefaultValuesWorkbookToRead(const QString& programFolder)
{
    const std::optional<DefaultValuesWorkbookLocation> found = FindDefaultValuesWorkbook(programFolder);
    return found ? found->path : programFolder + kDefaultValuesFileName;
}

QStringList DefaultValuesPlacesLookedAt(const QString& programFolder)
{
    QStringList paths;
    for (const DefaultValuesWorkbookLocation& place : DefaultValuesWorkbookPlaces(programFolder))
        paths.append(place.path);
    return paths;
}

QStringList DefaultValuesPlacesLookedAt(const QString& path, const QString& programFolder)
{
    if (path != programFolder + kDefaultValuesFileName) return {path};
    return DefaultValuesPlacesLookedAt(programFolder);
}

QString DefaultValuesAbsentMessage(const QStringList& placesLookedAt)
{
    QStringList lines;
    for (const QString& place : placesLookedAt) lines.append(QDir::toNativeSeparators(place));
    return QStringLiteral("Default TAG File Absent!\n") + kDefaultValuesFileName + QStringLiteral("\n\n") +
           lines.join(QLatin1Char('\n'));
}

QString UserDefaultValuesWorkbookPath() { return InDataFolder(UserDataHome()); }

QString CopyToUserDefaultValuesWorkbook(const QString& shippedPath)
{
    QString copy = UserDefaultValuesWorkbookPath();  // not const: returned by moving
    if (IsExistingFile(copy)) return copy;
    const QString folder = QFileInfo(copy).absolutePath();
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\"").arg(QDir::toNativeSeparators(folder)));
    if (!QFile::copy(shippedPath, copy))
        throw EFCreateError(QStringLiteral("Cannot copy \"%1\" to \"%2\"")
                                .arg(QDir::toNativeSeparators(shippedPath), QDir::toNativeSeparators(copy)));
    // The shipped file may be read-only; the copy is the user's to edit.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}
