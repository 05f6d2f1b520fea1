#pragma once

#include "platform/ErrorValues.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// FormulaWithoutResult: a formula whose result the file does not hold (files written by
// scripts); its value is empty, but the cell is not, and it is never written back.
enum class CellKind : uint8_t { Empty, Number, Text, Boolean, Error, FormulaWithoutResult };

// Excel's error values, with the codes that BIFF8's BOOLERR and FORMULA records store: those of
// platform/ErrorValues.h, which names them.
enum class CellError : uint8_t {
    Null = 0x00,   // #NULL!
    Div0 = 0x07,   // #DIV/0!
    Value = 0x0F,  // #VALUE!
    Ref = 0x17,    // #REF!
    Name = 0x1D,   // #NAME?
    Num = 0x24,    // #NUM!
    NA = 0x2A,     // #N/A
};
// Every error value, in the order of kErrorValues.
inline constexpr auto kCellErrors = [] {
    std::array<CellError, std::size(kErrorValues)> errors{};
    for (size_t i = 0; i < errors.size(); ++i) errors[i] = static_cast<CellError>(kErrorValues[i].code);
    return errors;
}();

// One stored cell, 12 bytes, so that a column entry (row and cell) takes 16: a big sheet holds
// a million of them. A text cell holds an index into its workbook's SharedStrings.
struct __attribute__((packed, aligned(4))) Cell {
    union {
        bool boolean;
        CellError error;
        uint32_t text;
        double number;
        uint64_t bits;  // the payload's 8 bytes at once: what a factory writes
    };
    CellKind kind = CellKind::Empty;

    Cell() : bits(0) {}

    static Cell Number(double value)
    {
        Cell c;
        c.kind = CellKind::Number;
        c.number = value;
        return c;
    }
    static Cell Text(uint32_t index)
    {
        Cell c;
        c.kind = CellKind::Text;
        c.bits = index;
        return c;
    }
    static Cell Boolean(bool value)
    {
        Cell c;
        c.kind = CellKind::Boolean;
        c.bits = value ? 1 : 0;
        return c;
    }
    static Cell FormulaWithoutResult()
    {
        Cell c;
        c.kind = CellKind::FormulaWithoutResult;
        return c;
    }
    static Cell Error(CellError value)
    {
        Cell c;
        c.kind = CellKind::Error;
        c.bits = static_cast<uint8_t>(value);
        return c;
    }
};
static_assert(sizeof(Cell) == 12);
// The factories put a text index, a truth value or an error code in the low bytes of `bits`.
static_assert(std::endian::native == std::endian::little);
