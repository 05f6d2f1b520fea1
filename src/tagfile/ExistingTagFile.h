#pragma once

#include "GridCell.h"
#include "automation/Variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class UserInterface;

// One worksheet's name and the values of its used range, from A1.
struct WorksheetValues {
    QString name;
    std::shared_ptr<const VariantArray> grid;  // rows by columns, from 1
    // The cells that hold a formula whose result the file does not hold: the grid has them empty.
    std::vector<GridCell> formulasWithoutResult;
};

// A TAG file as the update command reads it: its TAG sheet (the first worksheet whose A1 holds
// "TAG"), the workbook's other worksheets in tab order, and whether the file is comma-separated
// text (whose fields carry no type).
struct ExistingTagFile {
    std::shared_ptr<const VariantArray> grid;  // the TAG sheet's values; cell (1, 1) holds "TAG"
    QString tagSheetName;
    std::vector<GridCell> formulasWithoutResult;  // of the TAG sheet
    std::vector<WorksheetValues> otherSheets;     // every worksheet but the TAG sheet, in tab order
    bool commaSeparated = false;
};

// Opens the file in an invisible spreadsheet application (which picks the reader by the
// file's content, and tells by its FileFormat whether the file was comma-separated text), finds
// the TAG sheet, takes the values of every worksheet's used range, closes the workbook and
// makes the application quit, with the status text "Reading TAG File: "name"" meanwhile. A
// file that cannot be read is reported in the error dialog with the reader's own message; one
// without a TAG sheet with "Not a TAG file:" (NotATagFileText); nothing is returned then.
// Every exit leaves the spreadsheet handles released.
std::optional<ExistingTagFile> ReadExistingTagFile(const QString& path, UserInterface& ui);

// The message for a file none of whose worksheets holds "TAG" in A1; a workbook of several
// worksheets gets a line naming the worksheets looked at.
QString NotATagFileText(const QString& path, const QStringList& sheetsLookedAt);
