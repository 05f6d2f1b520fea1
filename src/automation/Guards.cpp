/*
 * Shuts the spreadsheet server down through the shared handles; "Quit" goes first because it needs
 * the App handle that ReleaseAll clears.
 */
#include "Guards.h"

#include "LateBound.h"

void QuitAndReleaseAll()
{
    SpreadsheetHandles& h = Handles();
    try {
        if (h.App.Type() == VarType::Dispatch) CallMethod(h.App, "Quit");
    } catch (...) {
        h.ReleaseAll();
        throw;
    }
    h.ReleaseAll();
}

void CloseQuitAndReleaseAll()
{
    SpreadsheetHandles& h = Handles();
    try {
        if (h.OpenedBook.Type() == VarType::Dispatch) CallMethod(h.OpenedBook, "Close");
    } catch (...) {
    }
    // In its own try block, so a failed "Close" does not prevent "Quit".
    try {
        QuitAndReleaseAll();
    } catch (...) {
    }
}
