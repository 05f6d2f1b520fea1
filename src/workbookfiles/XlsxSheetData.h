#pragma once

#include "Worksheet.h"

#include <QByteArray>
#include <QIODevice>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The quick way through a worksheet part's <sheetData>, which holds nearly all the bytes of a
// big workbook: a scanner over the part's bytes that knows only the plain form in which
// programs write rows and cells (ASCII; <v>, inline strings of plain <t> elements, formulas
// skipped; references given or left out), and stores the cells into `sheet` by the general
// reader's rules, which both take from XlsxCellValue.h.
//
// It gives back the rest of the part, a document of its own: the bytes up to and with
// <sheetData>'s start tag, then those from </sheetData> on. The general reader must read that
// document into the same sheet: it checks the rest of the part (damage, a document type
// declaration...) and so the whole of it.
//
// Nothing when the part holds anything else (another form, a value the general reader would
// refuse, damage, bytes that cannot be inflated): the cells stored so far must then be dropped
// and the whole part read by the general reader, which decides what such a part holds or why
// it is refused. The scanner itself refuses nothing.
//
// The part is read `readSize` bytes at a time at most (a small part in one go): an element cut
// by the end of a read is read again once the next has come, so that any size gives the same.
inline constexpr size_t kScanReadSize = size_t{1} << 20;
std::optional<QByteArray> ScanSheetData(QIODevice& part, Worksheet& sheet, const std::vector<uint32_t>& sharedStrings,
                                        size_t readSize = kScanReadSize);
