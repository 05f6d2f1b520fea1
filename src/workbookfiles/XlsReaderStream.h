#pragma once

#include "BiffRecordReader.h"
#include "WorkbookModel.h"

#include <QByteArray>
#include <memory>

// A workbook stream that is sound but that we do not read (an encrypted workbook, an Excel
// 5.0/95 workbook). The text is the whole reason, without the path.
class BiffUnsupported : public Exception {
public:
    using Exception::Exception;
};

// Reads the worksheets of a BIFF8 workbook stream (the "Workbook" stream of an .xls file) in
// tab order, with their values; formula cells give their cached result. Chart, macro and dialog
// sheets are left out. Throws BiffUnsupported or BiffDamage. Time and memory grow with the
// stream's size only, whatever counts and offsets the stream claims.
std::unique_ptr<WorkbookModel> ReadXlsWorkbookStream(const QByteArray& stream);
