#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// A rectangle of cells: its top-left corner (from 0) and its size in rows and columns.
struct CellRect {
    uint32_t row = 0;
    uint32_t column = 0;
    uint32_t rows = 1;
    uint32_t columns = 1;

    uint64_t LastRow() const { return uint64_t{row} + rows - 1; }
    uint64_t LastColumn() const { return uint64_t{column} + columns - 1; }
    bool IsSingleCell() const { return rows == 1 && columns == 1; }
    bool operator==(const CellRect&) const = default;
};

// The column of a name of letters ("A" = 0, "Z" = 25, "AA" = 26, "XFD" = 16383), any case,
// up to three letters; nothing for anything else.
std::optional<uint32_t> ColumnFromLetters(QStringView letters);
// The letters of a column (from 0).
QString ColumnLetters(uint32_t column);

// How far a reference to one cell may run, for what reads it.
struct CellReferenceLimits {
    int letters;          // of the column, at most
    int digits;           // of the row number, at most
    uint64_t highestRow;  // the largest row number taken (from 1)
    bool leadingZeros;    // whether the row number may start with 0 ("A01")
};
// The row and the column of a cell (from 0), as a reference names them; not yet checked against
// any sheet's limits.
struct CellPlace {
    uint64_t row;
    uint64_t column;
};
// One cell's reference: column letters in any case, then the row number, each with an optional
// '$' before it ("B7", "$B$7", "b$7"). Nothing when the text is not such a reference within
// `limits` (row 0 never is one). The same rule for both kinds of text: a worksheet part's
// bytes (ASCII) and a text of the model.
std::optional<CellPlace> ParseCellReference(QStringView text, const CellReferenceLimits& limits);
std::optional<CellPlace> ParseCellReference(QLatin1StringView text, const CellReferenceLimits& limits);

// An A1-style reference: one cell ("B7", "$B$7") or two corners joined by ':' ("A1:C3", in
// either order). Nothing when the text is not such a reference. The rectangle is not checked
// against any sheet's limits; rows beyond 2^30 count as no reference.
std::optional<CellRect> ParseA1Reference(QStringView text);

// The absolute address, as a spreadsheet shows it: "$A$1" or "$A$1:$C$3".
QString A1Address(const CellRect& rect);
