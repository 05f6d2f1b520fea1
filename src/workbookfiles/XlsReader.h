#pragma once

#include "WorkbookModel.h"

#include <QString>
#include <memory>

// Reads an Excel 97-2003 (BIFF8) workbook: its worksheets (not chart or macro sheets) with
// their values; formula cells give their cached result. Encrypted files and anything that is
// not a readable BIFF8 workbook are refused with WorkbookFileRefusal, giving the reason.
// ReadWorkbook (WorkbookFiles.h) calls it for a compound file, a regular file it has looked at.
std::unique_ptr<WorkbookModel> ReadXlsWorkbook(const QString& path);
