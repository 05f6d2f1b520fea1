#pragma once

#include "CellAddress.h"
#include "Worksheet.h"

#include <QAnyStringView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// How a cell of an .xlsx worksheet becomes a cell of the model, the same for the quick scanner
// of rows and cells (XlsxSheetData.h) and for the general reader (XlsxReader.cpp): they only
// find the elements, these rules say what they hold.

// A cell's reference ("B3", "$B$3", "b3"). Four letters and twelve digits are read, so that a
// column past XFD or a row far past the sheet's last is named as such rather than as a
// reference that is none; the sheet's limits are checked by the reader.
inline constexpr CellReferenceLimits kXlsxCellReferences{4, 12, UINT64_MAX, true};

// A row's number attribute ("r", from 1) as the row from 0; a number far past any sheet is
// kept as such (at most 2^40), for the reader to name it as beyond the sheet. Nothing when it
// is no number, or 0.
std::optional<uint64_t> XlsxRowOf(QStringView number);

// A cell's type attribute ("t"): no attribute or "n" is a number, "str" a formula's text
// result, "inlineStr" an inline string; any other text is a type that does not exist.
enum class XlsxCellType : char {
    Number = 'n',
    SharedString = 's',
    Boolean = 'b',
    Error = 'e',
    Date = 'd',
    FormulaText = 'f',
    InlineString = 'i',
    Unknown = '?',
};
XlsxCellType XlsxCellTypeOf(QAnyStringView type);

// What a worksheet's <c> element holds, as its reader found it.
struct XlsxCellContent {
    XlsxCellType type = XlsxCellType::Number;
    bool hasValue = false;    // a <v> or an <is>
    bool hasFormula = false;  // an <f>
    // The text of the last <v>, or of the last <is>: its <t> elements joined, their escapes
    // decoded (as for a shared string). Kept from cell to cell to save allocations.
    QString value;
};

// Stores into `sheet` at (row, column, within its limits) the cell that `content` gives: none
// for a formatted blank (no value, or an empty one unless it is a text), a formula without its
// result for such a blank with an <f>; else the value read by its type. Nothing when it is
// stored, else the reason the cell is refused, naming it ("cell C3 holds \"12abc\", which is
// not a number"). `sharedStrings` maps the shared string table's indexes to the workbook's
// strings. `content.value` may be changed.
std::optional<QString> StoreXlsxCell(Worksheet& sheet, uint32_t row, uint32_t column, XlsxCellContent& content,
                                     const std::vector<uint32_t>& sharedStrings);
