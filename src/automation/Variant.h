#pragma once

#include "platform/HugePages.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class DispatchObject;
class VariantArray;

using DispatchRef = std::shared_ptr<DispatchObject>;

enum class VarType { Empty, Bool, Int32, Double, String, Dispatch, Array, Error };

// An automation value: empty, truth value, 4-byte integer, double, text (Unicode, like a
// BSTR), a dispatch reference (shared ownership), a two-dimensional array indexed from 1, or
// an error code (as a spreadsheet's error cell gives it).
class Variant {
public:
    struct ErrorCode {
        int32_t scode;
        bool operator==(const ErrorCode&) const = default;
    };

    Variant() = default;
    Variant(bool value) : value_(value) {}
    Variant(int32_t value) : value_(value) {}
    Variant(double value) : value_(value) {}
    Variant(QString value) : value_(std::move(value)) {}
    Variant(const char*) = delete;  // say whether a C string is ANSI or UTF-8: use QString
    Variant(DispatchRef value) : value_(std::move(value)) {}
    Variant(std::shared_ptr<const VariantArray> value) : value_(std::move(value)) {}
    Variant(ErrorCode value) : value_(value) {}

    VarType Type() const { return static_cast<VarType>(value_.index()); }
    bool IsEmpty() const { return Type() == VarType::Empty; }

    // Typed access; a wrong type raises EVariantTypeCastError.
    bool AsBool() const;
    int32_t AsInt() const;
    double AsDouble() const;
    const QString& AsString() const;
    const DispatchRef& AsDispatch() const;
    const VariantArray& AsArray() const;
    ErrorCode AsError() const;

    // The number of dimensions: 0 when this is not an array.
    int VarArrayDimCount() const;
    // The high bound of a dimension (1 or 2) of an array; raises an error for anything else.
    int VarArrayHighBound(int dimension) const;
    // The element at (row, column) of an array, both from 1; an index outside the bounds
    // raises EVariantBadIndexError's text ("Variant or safe array index out of bounds").
    const Variant& Element(int row, int column) const;

    // Releases what the value holds and leaves it empty.
    void Clear() { value_ = std::monostate{}; }

private:
    std::variant<std::monostate, bool, int32_t, double, QString, DispatchRef, std::shared_ptr<const VariantArray>,
                 ErrorCode>
        value_;
};

// A two-dimensional array of values, rows by columns, both indexed from 1.
class VariantArray {
public:
    // A big array (a whole sheet's values) is mapped for huge pages.
    using Elements = std::vector<Variant, BigBlockAllocator<Variant>>;

    VariantArray(int rows, int columns);  // every element empty
    // The elements row by row: rows * columns of them.
    VariantArray(int rows, int columns, Elements elements);
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    const Variant& At(int row, int column) const;  // from 1, checked
    Variant& At(int row, int column);              // from 1, checked

private:
    int rows_;
    int columns_;
    Elements cells_;
};

// The class library's variant-to-text conversion: empty gives "", a text itself, a number
// its general form (15 significant digits, the process-wide decimal separator), a truth
// value "True" or "False". An error value, a dispatch reference or an array has no text
// form: EVariantTypeCastError.
QString VarToStr(const Variant& value);
