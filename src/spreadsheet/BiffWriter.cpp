#include "Codecs.h"
#include "SpreadsheetError.h"

// Placeholder until the codec lands.
void WriteXlsWorkbook(const WorkbookModel&, const QString&) { throw SpreadsheetError(QStringLiteral("WriteXlsWorkbook: not yet")); }
