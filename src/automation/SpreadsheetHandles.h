#pragma once

#include "Variant.h"

// The seven process-wide references to the spreadsheet application and its objects. They
// hold objects only while a reader or writer works.
struct SpreadsheetHandles {
    Variant App;         // the application
    Variant Books;       // its "Workbooks"
    Variant NewBook;     // the workbook added by the create command
    Variant Sheets;      // the worksheets in use
    Variant Sheet;       // the first worksheet
    Variant OpenedBook;  // the workbook opened by the default values reader
    Variant DataRange;   // the default values reader's data block

    // Releases all seven, in the order above, and leaves them empty.
    void ReleaseAll();
};

// The one instance of the process.
SpreadsheetHandles& Handles();
