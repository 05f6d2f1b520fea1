/*
 * Keeps one process-wide set of automation handles, built on the first call of Handles().
 */
#include "SpreadsheetHandles.h"

void SpreadsheetHandles::ReleaseAll()
{
    App.Clear();
    Books.Clear();
    NewBook.Clear();
    Sheets.Clear();
    Sheet.Clear();
    OpenedBook.Clear();
    DataRange.Clear();
}

SpreadsheetHandles& Handles()
{
    static SpreadsheetHandles handles;
    return handles;
}
