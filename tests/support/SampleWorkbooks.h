#pragma once

#include "WorkbookModel.h"

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace writer_test_support {

// Workbooks that exercise the writers where files go wrong: texts beyond Latin-1 and the
// BMP, texts long enough to cross the 8,224-byte record boundary of .xls several times,
// a dense TAG-sized grid, awkward numbers, truth values and error values, empty texts, cells
// at the far corner of a sheet, several sheets.
struct SampleWorkbook {
    const char* name;
    std::function<std::unique_ptr<WorkbookModel>(SheetLimits)> make;  // cells within the limits given
};
const std::vector<SampleWorkbook>& SampleWorkbooks();
inline void PrintTo(const SampleWorkbook& sample, std::ostream* out) { *out << sample.name; }

// A text of `length` UTF-16 units made by repeating `pattern` (cut at the end).
QString Repeated(const QString& pattern, int length);

// 105 rows by `columns`: a parameter name per row in column A and a distinct text or number
// in every other cell, as a TAG file is laid out.
std::unique_ptr<WorkbookModel> TagSizedGrid(uint32_t columns, SheetLimits limits);

}  // namespace writer_test_support
