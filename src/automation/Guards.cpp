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
