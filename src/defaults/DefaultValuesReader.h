#pragma once

#include <QString>

class UserInterface;

// The file name of the default values workbook, which lies in the program's folder.
inline const QString kDefaultValuesFileName = QStringLiteral("TAG File Default Values.xls");

// Opens the default values workbook in an invisible spreadsheet application, checks the block
// around A1 of its first worksheet and fills TheDefaultParameterTable() from it. Returns false
// after reporting a failure it recognises itself (the application cannot be started, the file
// cannot be opened, no data, a wrong number of rows); other errors reach the caller after the
// workbook has been closed and the application told to quit. Every exit releases all handles.
bool ReadDefaultValuesWorkbook(const QString& path, UserInterface& ui);
