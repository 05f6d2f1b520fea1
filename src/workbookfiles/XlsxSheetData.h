#pragma once

#include "Worksheet.h"

#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <optional>
#include <vector>

// The quick way through a worksheet part's <sheetData>, which holds nearly all the bytes of a
// big workbook: a scanner over the part's bytes that knows only the plain form in which
// programs write rows and cells (ASCII; numbers, shared strings, inline strings, formulas' text
// results, truth values and errors; references given or left out; formulas skipped), and stores
// the cells into `sheet` as the general reader would.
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
std::optional<QByteArray> ScanSheetData(QIODevice& part, Worksheet& sheet, const std::vector<uint32_t>& sharedStrings);
