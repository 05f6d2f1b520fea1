#pragma once

#include <cstdint>

// The spreadsheet's numbers for the kinds of workbook file that Workbook.FileFormat answers:
// the server gives them, a caller that must know what it opened compares with them.
namespace xl_file_format {
constexpr int32_t kCsv = 6;               // comma-separated text
constexpr int32_t kOpenXmlWorkbook = 51;  // an .xlsx workbook
constexpr int32_t kExcel8 = 56;           // an Excel 97-2003 workbook
}  // namespace xl_file_format
