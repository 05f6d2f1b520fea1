#pragma once

#include "platform/HugePages.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class DispatchObject;
class VariantArray;

using DispatchRef = std::shared_ptr<DispatchObject>;

enum class VarType : uint8_t { Empty, Bool, Int32, Double, String, Dispatch, Array, Error };

// An automation value: empty, truth value, 4-byte integer, double, text (Unicode, like a
// BSTR), a dispatch reference (shared ownership), a two-dimensional array indexed from 1, or
// an error code (as a spreadsheet's error cell gives it).
// Every late-bound call makes and drops several values, and a range's "Value" a million: a
// value that owns nothing is copied and dropped as plain bytes, inline.
class Variant {
public:
    struct ErrorCode {
        int32_t scode;
        bool operator==(const ErrorCode&) const = default;
    };

    Variant() noexcept : plain_{}, type_(VarType::Empty) {}  // the bytes set: an empty value is copied as them
    Variant(bool value) noexcept : type_(VarType::Bool) { plain_.boolean = value; }
    Variant(int32_t value) noexcept : type_(VarType::Int32) { plain_.integer = value; }
    Variant(double value) noexcept : type_(VarType::Double) { plain_.real = value; }
    Variant(QString value) noexcept : type_(VarType::String) { new (&string_) QString(std::move(value)); }
    Variant(const char*) = delete;  // say whether a C string is ANSI or UTF-8: use QString
    Variant(DispatchRef value) noexcept : type_(VarType::Dispatch) { new (&dispatch_) DispatchRef(std::move(value)); }
    Variant(std::shared_ptr<const VariantArray> value) noexcept : type_(VarType::Array)
    {
        new (&array_) std::shared_ptr<const VariantArray>(std::move(value));
    }
    Variant(ErrorCode value) noexcept : type_(VarType::Error) { plain_.error = value; }

    Variant(const Variant& other) : type_(other.type_)
    {
        if (other.OwnsNothing())
            plain_ = other.plain_;
        else
            CopyOwner(other);
    }
    Variant(Variant&& other) noexcept : type_(other.type_)
    {
        if (other.OwnsNothing())
            plain_ = other.plain_;
        else
            MoveOwner(std::move(other));
    }
    Variant& operator=(const Variant& other)
    {
        if (this != &other) {
            Variant copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        if (this == &other) return *this;
        if (OwnsNothing() && other.OwnsNothing()) {
            type_ = other.type_;
            plain_ = other.plain_;
            return *this;
        }
        // Taken first: other may live inside what this value holds (an array's element).
        Variant taken(std::move(other));
        Clear();
        type_ = taken.type_;
        if (taken.OwnsNothing())
            plain_ = taken.plain_;
        else
            MoveOwner(std::move(taken));
        return *this;
    }
    ~Variant()
    {
        // A text is dropped inline: a range's values are mostly texts, a million of them.
        if (type_ == VarType::String)
            string_.~QString();
        else if (!OwnsNothing())
            DropOwner();
    }

    VarType Type() const { return type_; }
    bool IsEmpty() const { return Type() == VarType::Empty; }

    // Typed access; a wrong type raises EVariantTypeCastError. Inline: every late-bound call
    // reads its object and arguments through them.
    bool AsBool() const { return Expect(VarType::Bool, "Boolean").plain_.boolean; }
    int32_t AsInt() const { return Expect(VarType::Int32, "Integer").plain_.integer; }
    double AsDouble() const;
    const QString& AsString() const { return Expect(VarType::String, "String").string_; }
    const DispatchRef& AsDispatch() const { return Expect(VarType::Dispatch, "Dispatch").dispatch_; }
    const VariantArray& AsArray() const { return *Expect(VarType::Array, "Array Variant").array_; }
    ErrorCode AsError() const { return Expect(VarType::Error, "Error").plain_.error; }

    // The number of dimensions: 0 when this is not an array.
    int VarArrayDimCount() const;
    // The high bound of a dimension (1 or 2) of an array; raises an error for anything else.
    int VarArrayHighBound(int dimension) const;
    // The element at (row, column) of an array, both from 1; an index outside the bounds
    // raises EVariantBadIndexError's text ("Variant or safe array index out of bounds").
    const Variant& Element(int row, int column) const;

    // Releases what the value holds and leaves it empty.
    void Clear() noexcept
    {
        if (!OwnsNothing()) DropOwner();
        type_ = VarType::Empty;
    }

private:
    // A text, a dispatch reference and an array own what they hold; the rest are plain bytes.
    bool OwnsNothing() const { return type_ < VarType::String || type_ > VarType::Array; }
    const Variant& Expect(VarType type, const char* typeName) const
    {
        if (type_ == type) [[likely]]
            return *this;
        CastError(typeName);
    }
    [[noreturn]] void CastError(const char* typeName) const;
    void CopyOwner(const Variant& other);
    void MoveOwner(Variant&& other) noexcept;  // other is left empty
    void DropOwner() noexcept;

    union Plain {
        bool boolean;
        int32_t integer;
        double real;
        ErrorCode error;
    };
    union {
        Plain plain_;
        QString string_;
        DispatchRef dispatch_;
        std::shared_ptr<const VariantArray> array_;
    };
    VarType type_;
};

// A two-dimensional array of values, rows by columns, both indexed from 1. Its elements are its
// own, or places in a table of values that it holds once: a range's values repeat a few texts
// across a million cells (a default in every tag's column), and a place takes 4 bytes where a
// value takes 32, each of them memory that the system must clear and the array must fill.
class VariantArray {
public:
    // A big array (a whole sheet's places) is mapped for huge pages.
    using Places = std::vector<uint32_t, BigBlockAllocator<uint32_t>>;

    VariantArray(int rows, int columns);  // every element empty
    // The element at (row, column) is values[places[(row - 1) * columns + column - 1]]: rows *
    // columns places, each less than values.size().
    VariantArray(int rows, int columns, std::vector<Variant> values, Places places);
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // From 1, checked; inline, as the update reads a whole sheet's values through them.
    const Variant& At(int row, int column) const
    {
        const size_t index = IndexOf(row, column);
        return places_.empty() ? values_[index] : values_[places_[index]];
    }
    // An element that shares its value with others gets its own first: an array held as places
    // becomes one of its own elements, every element a value of 32 bytes.
    Variant& At(int row, int column);
    // Gives one element a new value and leaves the way the array holds its elements as it is:
    // an array held as places keeps them, the value taking a place of its own in the table, so
    // that an edit of a few cells of a million costs no million values. Values that no element
    // takes any more are dropped once they would make the table grow past twice the values in
    // use and a sixteenth of the places, so the table stays within that however often the
    // elements change. References to elements are valid until the next Set.
    void Set(int row, int column, Variant value);

    // One row's elements, for a caller that walks the row: At(row, column) with the row worked
    // out once. Valid while the array stays as it is.
    class RowElements {
    public:
        RowElements() = default;                     // a row of no elements
        const Variant& operator[](int column) const  // from 1, checked
        {
            if (column < 1 || column > columns_) [[unlikely]]
                BadIndex();
            const auto index = static_cast<size_t>(column - 1);
            return places_ ? values_[places_[index]] : values_[index];
        }

    private:
        friend class VariantArray;
        RowElements(const Variant* values, const uint32_t* places, int columns)
            : values_(values), places_(places), columns_(columns)
        {}
        const Variant* values_ = nullptr;
        const uint32_t* places_ = nullptr;  // null when the elements are the array's own
        int columns_ = 0;
    };
    RowElements Row(int row) const  // from 1, checked
    {
        if (row < 1 || row > rows_) [[unlikely]]
            BadIndex();
        const size_t start = static_cast<size_t>(row - 1) * static_cast<size_t>(columns_);
        if (places_.empty()) return RowElements(values_.data() + start, nullptr, columns_);
        return RowElements(values_.data(), places_.data() + start, columns_);
    }
    // Whether no element's value satisfies `test`, asked once for a value that many elements
    // share: a caller that looks for a rare value (a text a file cannot hold) learns that none of
    // a million elements holds one from the few values they share. A table may hold a value that
    // no element takes, and it is asked too: false says only that some element may.
    template <class Test>
    bool NoneSatisfies(Test test) const
    {
        for (const Variant& value : values_)
            if (test(value)) return false;
        return true;
    }

private:
    size_t IndexOf(int row, int column) const
    {
        if (row < 1 || row > rows_ || column < 1 || column > columns_) [[unlikely]]
            BadIndex();
        return static_cast<size_t>(row - 1) * static_cast<size_t>(columns_) + static_cast<size_t>(column - 1);
    }
    [[noreturn]] static void BadIndex();
    // Keeps only the table's values that a place takes, in the order of their first place.
    void DropUnusedValues();

    int rows_;
    int columns_;
    std::vector<Variant> values_;  // the elements row by row, or the table that places_ points into
    Places places_;                // empty when the elements are the array's own
    size_t tableInUse_ = 0;        // values_.size() when no value was unused: when made, or dropped
};

// The class library's variant-to-text conversion: empty gives "", a text itself, a number
// its general form (15 significant digits, the process-wide decimal separator), a truth
// value "True" or "False". An error value, a dispatch reference or an array has no text
// form: EVariantTypeCastError.
QString VarToStr(const Variant& value);
