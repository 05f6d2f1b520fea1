#pragma once

#include "WorkbookModel.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

// Reads comma-separated text as a workbook of one worksheet, named after the file (its name
// without the last extension, cut to 31 characters). Fields follow RFC 4180: a quoted field
// may hold commas, line breaks and doubled quotes; records end with CRLF, LF or CR. The bytes
// are UTF-8 after a UTF-8 byte order mark or when they are valid UTF-8, else Windows-1252.
// Every field is kept as text, exactly as written: no number, date or formula is made of it.
// An empty field is an empty cell. Raises WorkbookFileRefusal with the reason (ReadWorkbook,
// the entry, names the file) for a file that cannot be read or that goes beyond the rows or
// columns of a sheet (kXlsxLimits).
std::unique_ptr<WorkbookModel> ReadCsvWorkbook(const QString& path);

// The same for text already read; `path` gives the sheet's name.
std::unique_ptr<WorkbookModel> ReadCsvWorkbook(QByteArrayView bytes, const QString& path);
