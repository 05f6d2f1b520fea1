#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Where a default values workbook was found.
enum class DefaultValuesOrigin {
    ProgramFolder,  // beside the running program (the build folder, a copied program folder)
    User,           // the user's own copy in the user's data folder ($XDG_DATA_HOME, %APPDATA%)
    Shipped,        // the one installed with the programs, in a folder of $XDG_DATA_DIRS (Linux)
};

struct DefaultValuesWorkbookLocation {
    QString path;
    DefaultValuesOrigin origin;
};

// The places where the commands look for the default values workbook, in the order they try them:
//   programFolder + "TAG File Default Values.xls" (programFolder ends with its separator),
//   the user's data folder + "/tagfilegen/TAG File Default Values.xls" ($XDG_DATA_HOME or
//   ~/.local/share on Linux, %APPDATA% on Windows: UserDataHome),
//   <dir>/tagfilegen/TAG File Default Values.xls for each folder of SystemDataFolders in turn
//   ($XDG_DATA_DIRS, /usr/local/share:/usr/share when unset; none on Windows, where the
//   installer puts the workbook beside the program).
// Beside an installed program (IsInstalledProgramFolder: under Program Files on Windows), the
// workbook is the shipped one, which the user does not change: it comes after the user's copy.
// This is the one list of them: the search and the message that names them both read it.
std::vector<DefaultValuesWorkbookLocation> DefaultValuesWorkbookPlaces(const QString& programFolder);

// The default values workbook that both commands read: the first of the places above where a
// file exists. None when there is none.
std::optional<DefaultValuesWorkbookLocation> FindDefaultValuesWorkbook(const QString& programFolder);

// The path the commands are given: the workbook found, or the one beside the program when there
// is none, whose absence the commands report ("Default TAG File Absent!").
QString DefaultValuesWorkbookToRead(const QString& programFolder);

// The paths of every place of the search, in its order: what a search that found nothing looked at.
QStringList DefaultValuesPlacesLookedAt(const QString& programFolder);

// The places a command looked at before it found no workbook at path: every place of the search
// when path is the one the search leaves a command with when it finds none (beside the program),
// else path alone, which the user named (the batch tool's --defaults).
QStringList DefaultValuesPlacesLookedAt(const QString& path, const QString& programFolder);

// The message that a missing workbook gives, the one text of every command, in the window and in
// the batch tool: "Default TAG File Absent!\nTAG File Default Values.xls", a blank line, and the
// places looked at, one a line, in the order they were tried, so that the user knows where to put
// the workbook.
QString DefaultValuesAbsentMessage(const QStringList& placesLookedAt);

// The places of the search for the batch tool's help, in its order, as a user of the system
// knows them (the folders as DataFolders.h names them): on Linux "beside the program, else the
// user's copy in ~/.local/share/tagfilegen/, else the one shipped in /usr/share/tagfilegen/"; on
// Windows the program's folder and %APPDATA%\tagfilegen\, the user's copy first for a program
// installed under Program Files.
QString DefaultValuesPlacesText(const QString& programFolder);

// The user's own copy: <user's data folder>/tagfilegen/TAG File Default Values.xls.
QString UserDefaultValuesWorkbookPath();

// Copies the shipped workbook to the user's own copy, creating its folder, so that edits go into
// a file the user owns and that an upgrade leaves alone. Returns the copy's path; an existing
// copy is kept. Throws EFCreateError when the folder or the copy cannot be made.
QString CopyToUserDefaultValuesWorkbook(const QString& shippedPath);
