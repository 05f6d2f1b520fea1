#pragma once

#include "automation/SpreadsheetHandles.h"

// True when none of the seven spreadsheet handles holds anything: every exit of a reader or
// writer must leave them so.
inline bool AllHandlesEmpty()
{
    const SpreadsheetHandles& h = Handles();
    return h.App.IsEmpty() && h.Books.IsEmpty() && h.NewBook.IsEmpty() && h.Sheets.IsEmpty() && h.Sheet.IsEmpty() &&
           h.OpenedBook.IsEmpty() && h.DataRange.IsEmpty();
}
