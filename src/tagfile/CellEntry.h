#pragma once

#include <QString>

// What is put into a cell's "Value" so that the cell holds `text` exactly as derived. The
// spreadsheet takes a leading apostrophe as the mark of a text and keeps only what follows
// it, so a text that begins with one gets one more in front. Any other text goes in as it
// is: a text that reads as a number still becomes that number.
QString CellEntry(QString text);
