#pragma once

#include "TagGridDocument.h"
#include "tagfile/UpdateTagFileCommand.h"

#include <QString>
#include <memory>
#include <optional>

class TagFileRun;
class UserInterface;

// A grid saved: what the writing said, and the file saved as a document of its own.
struct SavedTagGrid {
    UpdateWritten written;
    // The file as it now is on the disk, read and checked again with the default values and
    // the separator of the document saved: its findings are those of the file saved. Null
    // when it could not be read back (ui has said why): the document saved is then marked
    // saved and stays what is shown.
    std::unique_ptr<TagGridDocument> saved;
};

// Saves an edited grid under path as the update writes it, with the file's own tags as the
// tag list and the document's default values and separator: complete before it replaces a
// file there, that file kept as its backup (unless `backup` says none), the other worksheets
// carried, and the summary of what the new file could not hold as it was; then reads it
// again (SavedTagGrid). path's extension picks the form (.xlsx, .xls, .xlr: a workbook; any
// other: comma-separated), so another name saves the grid in another form. On a failure
// every file of the folder is left as it was: nothing is returned when ui has reported it
// (WriteTagGrid's refusal, a workbook the application cannot make), and a file that cannot be
// written throws its FileSaveError, naming the path, as the update's writing does.
std::optional<SavedTagGrid> SaveTagGrid(UserInterface& ui, TagGridDocument& document, const QString& path,
                                        UpdateBackup backup = UpdateBackup::Keep);

// The save's steps for a run whose default values are read and whose output path is set:
// the document's file and tags taken as the existing file and the tag list, then WriteUpdate.
// A tag name with a character outside Windows-1252 is refused in the error dialog before
// anything is written ("... nothing was written."): a TAG file's tags are 8-bit text, so the
// column would come back under another name, with the default values.
std::optional<UpdateWritten> WriteTagGrid(UserInterface& ui, TagFileRun& run, const TagGridDocument& document,
                                          UpdateMode mode, UpdateBackup backup);
