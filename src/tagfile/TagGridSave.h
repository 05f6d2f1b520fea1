#pragma once

#include "UpdateTagFileCommand.h"

#include <QString>
#include <optional>

class TagGridDocument;
class UserInterface;

// Saves an edited grid under path as the update writes it, with the file's own tags as the
// tag list: complete before it replaces a file there, that file kept as its backup (unless
// `backup` says none), the other worksheets carried, and the summary of what the new file
// could not hold as it was. path's extension picks the form (.xlsx, .xls, .xlr: a workbook;
// any other: comma-separated), so another name saves the grid in another form. Nothing on a
// failure, which ui has reported, every file of the folder left as it was.
std::optional<UpdateWritten> SaveTagGrid(UserInterface& ui, const TagGridDocument& document, const QString& path,
                                         UpdateBackup backup = UpdateBackup::Keep);
