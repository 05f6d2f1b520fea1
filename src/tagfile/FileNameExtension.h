#pragma once

#include <QString>

// The extension of the name after the last path separator, from its last "." on ("." included),
// with ASCII letters in lower case; empty when there is none.
QString LowerCaseExtension(const QString& path);

// True for the names that get a workbook (".xlr", ".xls", ".xlsx" in any letter case).
bool IsWorkbookTagFileName(const QString& path);
