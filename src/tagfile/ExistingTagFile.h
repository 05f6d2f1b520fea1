#pragma once

#include "automation/Variant.h"

#include <QString>
#include <memory>
#include <optional>

class UserInterface;

// A TAG file as the update command reads it: the values of its first worksheet's used range,
// from A1, and whether the file is comma-separated text (whose fields carry no type).
struct ExistingTagFile {
    std::shared_ptr<const VariantArray> grid;  // rows by columns, from 1; cell (1, 1) holds "TAG"
    bool commaSeparated = false;
};

// Opens the file in an invisible spreadsheet application (which picks the reader by the
// file's content), takes the values of the first worksheet's used range, closes the workbook
// and makes the application quit, with the status text "Reading TAG File: "name"" meanwhile.
// A file that cannot be read is reported in the error dialog with the reader's own message,
// one whose first cell does not hold "TAG" with "Not a TAG file:"; nothing is returned then.
// Every exit leaves the spreadsheet handles released.
std::optional<ExistingTagFile> ReadExistingTagFile(const QString& path, UserInterface& ui);

// True when the file holds neither a compound file nor a zip package: what the spreadsheet
// application then opens is comma-separated text.
bool IsCommaSeparatedText(const QString& path);
