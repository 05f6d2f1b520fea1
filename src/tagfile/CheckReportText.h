#pragma once

#include "TagFileCheck.h"

#include <QByteArray>
#include <QString>

// The check's findings as the user reads them; the window and the batch tool both take them
// from here.

// "error", "warning" or "info".
QString SeverityText(Severity severity);

// One finding a line, the reference first, then the tag, the parameter and the value when the
// finding has them, fields two spaces apart:
//   C2  FIC102  "PV Item"  "FIC101.PV"  error: names tag FIC101, not FIC102 (copied from another column?)
QString FindingLine(const Finding& finding);

// "E errors, W warnings", a count of one in the singular ("1 error").
QString CountedFindings(int errors, int warnings);

// "Checked T tags, P parameters: E errors, W warnings", and ", I edited values" when the
// check looked for edits.
QString CheckSummaryLine(const TagFileCheckReport& report, bool withEdits);

// The findings as comma-separated text in UTF-8 for a spreadsheet: the header row
// "Severity,Cell,Tag,Parameter,Value,Finding", then one finding a row, lines ending in CR LF.
// Info findings only when withEdits.
QByteArray FindingsCsv(const TagFileCheckReport& report, bool withEdits);

// Saves FindingsCsv's text as the file at path, after a UTF-8 byte order mark (which tells a
// spreadsheet program the encoding), through AtomicFile: a file there is replaced only once
// the new one is complete, and a FileSaveError names the path.
void SaveFindingsCsv(const QString& path, const TagFileCheckReport& report, bool withEdits);

// The text of the success box of a check without errors and warnings.
QString CheckSuccessText(const QString& path, int tags);
