#pragma once

#include <QString>
#include <optional>

// Where a default values workbook was found.
enum class DefaultValuesOrigin {
    ProgramFolder,  // beside the running program (the build folder, a copied program folder)
    User,           // the user's own copy in $XDG_DATA_HOME
    Shipped,        // the one installed with the programs, in a folder of $XDG_DATA_DIRS
};

struct DefaultValuesWorkbookLocation {
    QString path;
    DefaultValuesOrigin origin;
};

// The default values workbook that both commands read: the first file that exists of
//   programFolder + "TAG File Default Values.xls" (programFolder ends with its separator),
//   $XDG_DATA_HOME/tagfilegen/TAG File Default Values.xls (~/.local/share when unset),
//   <dir>/tagfilegen/TAG File Default Values.xls for each dir of $XDG_DATA_DIRS in turn
//   (/usr/local/share:/usr/share when unset).
// Relative folders in those variables are ignored, as freedesktop.org's base directory rules say.
// None when no such file exists.
std::optional<DefaultValuesWorkbookLocation> FindDefaultValuesWorkbook(const QString& programFolder);

// The path the commands are given: the workbook found, or the one beside the program when there
// is none, whose absence the commands report ("Default TAG File Absent!").
QString DefaultValuesWorkbookToRead(const QString& programFolder);

// The user's own copy: $XDG_DATA_HOME/tagfilegen/TAG File Default Values.xls.
QString UserDefaultValuesWorkbookPath();

// Copies the shipped workbook to the user's own copy, creating its folder, so that edits go into
// a file the user owns and that an upgrade leaves alone. Returns the copy's path; an existing
// copy is kept. Throws EFCreateError when the folder or the copy cannot be made.
QString CopyToUserDefaultValuesWorkbook(const QString& shippedPath);
