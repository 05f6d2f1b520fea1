#pragma once

#include "ReportedCells.h"
#include "TagList.h"
#include "platform/AnsiString.h"

#include <QString>
#include <optional>

struct DefaultParameterTable;
class KeptCells;
struct ExistingTagFile;
class UserInterface;

// Writes the TAG grid in its workbook form into the first worksheet of the new workbook that
// the create command has prepared (Handles(): App, Books, NewBook, Sheets, Sheet), one cell at
// a time through late-bound calls, fits the columns, saves under path and makes the
// application quit. The gauge is expected prepared: Progress 0, MaxValue (T + 1) x 104.
// Gives the number cells that the saved file holds changed, as the spreadsheet names them after
// the save (an .xlsx file written with 16 significant digits), named by tag and parameter
// (NamedWorkbookCells). Gives nothing after reporting a failure while writing the cells; an
// error while saving goes on to the caller, after the application was told to quit and the
// handles were released.
// kept, when given, holds cells of an existing TAG file that take the place of the create
// command's values; they are written in the same order, with the same pumps and gauge steps.
// existing, when given, is the workbook an update comes from: the TAG sheet takes its TAG
// sheet's name and its other worksheets follow, their values as typed.
// With WorkbookWrite::ChangedNumbersOnly (a dry run's) the workbook is not saved: the cells are
// those that a save under path would change, and the application quits all the same.
enum class WorkbookWrite { Save, ChangedNumbersOnly };
std::optional<ReportedCells> WriteTagWorkbook(const QString& path, const TagList& tags,
                                              const DefaultParameterTable& table, const AnsiString& separator,
                                              UserInterface& ui, const KeptCells* kept = nullptr,
                                              const ExistingTagFile* existing = nullptr,
                                              WorkbookWrite write = WorkbookWrite::Save);
