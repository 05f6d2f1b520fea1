#include "Codecs.h"
#include "SpreadsheetError.h"

// Placeholder until the codec lands.
void WriteXlsxWorkbook(const WorkbookModel&, const QString&) { throw SpreadsheetError(QStringLiteral("WriteXlsxWorkbook: not yet")); }
