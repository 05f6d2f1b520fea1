#pragma once

#include "automation/Variant.h"

#include <QString>

// What a text typed or pasted into a cell of a TAG file's grid becomes, as a spreadsheet takes
// it: nothing for an empty text; in a workbook a number for a text that reads as one
// (ParseCellNumber), a truth value for "TRUE" or "FALSE" and an error value for its name
// ("#N/A") in any letter case, the text behind a leading apostrophe as a text, any other text as
// it is. A comma-separated file's fields carry no type: there every text stays a text.
Variant TypedCellValue(const QString& text, bool commaSeparated);

// The text that gives the cell's value back when typed (TypedCellValue): a number in the
// shortest form that reads back as the same number, a text that would read as a number, a
// truth value or an error value (or begins with an apostrophe) behind an apostrophe in a
// workbook, a truth value "TRUE" or "FALSE", an error value its name.
QString EditableText(const Variant& value, bool commaSeparated);

// The text a cell shows: a number in the shortest form that reads back as it, a text as it
// is, a truth value "TRUE" or "FALSE", an error value its name.
QString ShownText(const Variant& value);
