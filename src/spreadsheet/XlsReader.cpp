#include "Codecs.h"
#include "SpreadsheetError.h"

// Placeholder until the codec lands.
std::unique_ptr<WorkbookModel> ReadXlsWorkbook(const QString&) { throw SpreadsheetError(QStringLiteral("ReadXlsWorkbook: not yet")); }
