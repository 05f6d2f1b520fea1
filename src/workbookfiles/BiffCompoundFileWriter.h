#pragma once

#include <QString>
#include <string>

// Writes `workbookStream` as the "Workbook" stream of a new compound file (the container of
// every Excel 97-2003 workbook) at `path`. The file is written under a hidden temporary name
// in the same folder and renamed over `path` only when complete: on failure an existing file
// is left as it was and nothing else remains. Throws SpreadsheetError naming the path and the
// system's reason.
void WriteCompoundFileWorkbook(const QString& path, const std::string& workbookStream);
