#include "DefaultValuesWorkbookLocation.h"

#include "DefaultValuesReader.h"
#include "platform/DataFolders.h"
#include "platform/Exception.h"
#include "platform/ExistingFile.h"
#include "platform/ShownPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace {
// The programs' folder under the data folders; the build installs the shipped workbook there.
const QString kDataFolderName = QStringLiteral(TFG_DATA_FOLDER_NAME);

// In the system's own form, as the places are named to the user.
QString InDataFolder(const QString& base)
{
    return ShownPath(base + QLatin1Char('/') + kDataFolderName + QLatin1Char('/') + kDefaultValuesFileName);
}

}  // namespace

std::vector<DefaultValuesWorkbookLocation> DefaultValuesWorkbookPlaces(const QString& programFolder)
{
    // An installed program's own workbook is the shipped one, which the user does not change:
    // the user's copy, made by the edit button, comes first.
    const QString besideProgram = ShownPath(programFolder + kDefaultValuesFileName);
    const bool installed = IsInstalledProgramFolder(programFolder);
    std::vector<DefaultValuesWorkbookLocation> places;
    if (!installed) places.push_back({besideProgram, DefaultValuesOrigin::ProgramFolder});
    places.push_back({UserDefaultValuesWorkbookPath(), DefaultValuesOrigin::User});
    if (installed) places.push_back({besideProgram, DefaultValuesOrigin::Shipped});
    for (const QString& dir : SystemDataFolders()) places.push_back({InDataFolder(dir), DefaultValuesOrigin::Shipped});
    return places;
}

std::optional<DefaultValuesWorkbookLocation> FindDefaultValuesWorkbook(const QString& programFolder)
{
    // The loop keeps the returned list alive until it ends, so the entry found can be moved out of
    // it.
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
    // Compares exact text, so the fallback path in DefaultValuesWorkbookToRead must be built in
    // the same way. Another spelling of the same file counts as a path of its own and is listed
    // alone.
    if (path != programFolder + kDefaultValuesFileName) return {path};
    return DefaultValuesPlacesLookedAt(programFolder);
}

QString DefaultValuesAbsentMessage(const QStringList& placesLookedAt)
{
    QStringList lines;
    // Native separators are for display only; the lists keep the paths as they were built.
    for (const QString& place : placesLookedAt) lines.append(QDir::toNativeSeparators(place));
    return QStringLiteral("Default TAG File Absent!\n") + kDefaultValuesFileName + QStringLiteral("\n\n") +
           lines.join(QLatin1Char('\n'));
}

QString DefaultValuesPlacesText(const QString& programFolder)
{
    // Where the system has no data folders of its own, an installed program keeps its data in
    // its own folder, which people know as the program's folder.
    const QStringList systemFolders = SystemDataFoldersAsNamed();
    const QString workbook = QLatin1Char('"') + kDefaultValuesFileName + QLatin1Char('"');
    const QString beside = workbook + (systemFolders.isEmpty() ? QStringLiteral(" in the program's folder")
                                                               : QStringLiteral(" beside the program"));
    const QString user =
        QStringLiteral("the user's copy in ") + UserDataHomeAsNamed() + kDataFolderName + QDir::separator();
    // The places in the order DefaultValuesWorkbookPlaces looks at them.
    QStringList places;
    const bool installed = IsInstalledProgramFolder(programFolder);
    if (!installed) places.append(beside);
    places.append(user);
    if (installed) places.append(beside);
    for (const QString& folder : systemFolders)
        places.append(QStringLiteral("the one shipped in ") + folder + kDataFolderName + QDir::separator());
    return places.join(QStringLiteral(", else "));
}

QString UserDefaultValuesWorkbookPath() { return InDataFolder(UserDataHome()); }

QString CopyToUserDefaultValuesWorkbook(const QString& shippedPath)
{
    QString copy = UserDefaultValuesWorkbookPath();  // not const: returned by moving
    // An existing copy may hold the user's edits, so it is returned before shippedPath is even
    // looked at.
    if (IsExistingFile(copy)) return copy;
    const QString folder = QFileInfo(copy).absolutePath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\"").arg(QDir::toNativeSeparators(folder)));
    // QFile::copy does not overwrite: a file that appeared since the check above leads to the
    // error, not to its loss.
    if (!QFile::copy(shippedPath, copy))
        throw EFCreateError(QStringLiteral("Cannot copy \"%1\" to \"%2\"")
                                .arg(QDir::toNativeSeparators(shippedPath), QDir::toNativeSeparators(copy)));
    // The shipped file may be read-only; the copy is the user's to edit.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}
