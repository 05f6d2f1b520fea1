/*
 * Does the parts of Variant and VariantArray that are not inline: building, handing over and
 * destroying the text, reference or array a Variant owns, raising the errors of wrong types and
 * indexes, and changing arrays held as places. Variant's inline members come here once they have
 * seen that a value is an owning one, with type_ already set to match. VariantArray expands its
 * shared table in At and appends to it in Set, which compacts the table first when it has grown
 * too far.
 */
#include "Variant.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <stdexcept>

namespace {
const char* TypeName(VarType type)
{
    switch (type) {
    case VarType::Empty: return "Empty";
    case VarType::Bool: return "Boolean";
    case VarType::Int32: return "Integer";
    case VarType::Double: return "Double";
    case VarType::String: return "String";
    case VarType::Dispatch: return "Dispatch";
    case VarType::Array: return "Array Variant";
    case VarType::Error: return "Error";
    }
    return "Unknown";
}

[[noreturn]] void RaiseCastError(VarType from, const char* to)
{
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(QLatin1String(TypeName(from)), QLatin1String(to)));
}

[[noreturn]] void BadIndex()
{
    throw EVariantTypeCastError(QStringLiteral("Variant or safe array index out of bounds"));
}
}  // namespace

void Variant::CastError(const char* typeName) const { RaiseCastError(Type(), typeName); }

// An integer is accepted too, as a double holds every 32-bit value exactly. Texts and truth values
// are not converted; they raise the cast error.
double Variant::AsDouble() const
{
    if (type_ == VarType::Double) return plain_.real;
    if (type_ == VarType::Int32) return plain_.integer;
    RaiseCastError(Type(), "Double");
}

// The constructor has set type_ but no union member is alive yet, so the owner is built in place
// with placement new. Assigning to it would use an object that was never constructed.
void Variant::CopyOwner(const Variant& other)
{
    switch (other.type_) {
    case VarType::String: new (&string_) QString(other.string_); return;
    case VarType::Dispatch: new (&dispatch_) DispatchRef(other.dispatch_); return;
    case VarType::Array: new (&array_) std::shared_ptr<const VariantArray>(other.array_); return;
    default: return;
    }
}

// Needs type_ already set to other's and no live owner here. The moved-from member still has to be
// destroyed, which the closing Clear does before it marks other empty.
void Variant::MoveOwner(Variant&& other) noexcept
{
    switch (other.type_) {
    case VarType::String: new (&string_) QString(std::move(other.string_)); break;
    case VarType::Dispatch: new (&dispatch_) DispatchRef(std::move(other.dispatch_)); break;
    case VarType::Array: new (&array_) std::shared_ptr<const VariantArray>(std::move(other.array_)); break;
    default: break;
    }
    other.Clear();
}

// Leaves type_ as it was, so a caller that keeps the Variant must set a new type at once, as Clear
// does; otherwise the owner would be destroyed twice.
void Variant::DropOwner() noexcept
{
    switch (type_) {
    case VarType::String: string_.~QString(); return;
    case VarType::Dispatch: dispatch_.~DispatchRef(); return;
    case VarType::Array: array_.~shared_ptr(); return;
    default: return;
    }
}

int Variant::VarArrayDimCount() const { return Type() == VarType::Array ? 2 : 0; }

int Variant::VarArrayHighBound(int dimension) const
{
    const VariantArray& array = AsArray();
    if (dimension == 1) return array.Rows();
    if (dimension == 2) return array.Columns();
    BadIndex();
}

const Variant& Variant::Element(int row, int column) const { return AsArray().At(row, column); }

VariantArray::VariantArray(int rows, int columns)
    : rows_(rows), columns_(columns), values_(static_cast<size_t>(rows) * static_cast<size_t>(columns))
{}

// tableInUse_ can read values_.size() because values_ is declared, and so initialised, before it.
VariantArray::VariantArray(int rows, int columns, std::vector<Variant> values, Places places)
    : rows_(rows),
      columns_(columns),
      values_(std::move(values)),
      places_(std::move(places)),
      tableInUse_(values_.size())
{
    if (places_.size() != static_cast<size_t>(rows) * static_cast<size_t>(columns))
        throw std::invalid_argument("VariantArray: the places do not fill the rows and columns");
    // The highest place, without a test per place: the compiler takes many places a step.
    uint32_t highest = 0;
    for (const uint32_t place : places_) highest = std::max(highest, place);
    // With 3 values the places 0, 2, 1, 2 pass, and a place of 3 throws. An array of no places
    // skips the test, since highest is then 0 and would fail against an empty table.
    if (!places_.empty() && highest >= values_.size())
        throw std::invalid_argument("VariantArray: a place lies outside the values");
}

// The index is checked before anything changes. Values are copied, not moved, because several
// places may name one value. Both forms run row by row, so the index stays right: (2, 1) of three
// columns is 3 before and after.
Variant& VariantArray::At(int row, int column)
{
    const size_t index = IndexOf(row, column);
    if (!places_.empty()) {
        std::vector<Variant> own;
        own.reserve(places_.size());
        for (const uint32_t place : places_) own.push_back(values_[place]);
        values_ = std::move(own);
        places_ = Places();
    }
    return values_[index];
}

void VariantArray::Set(int row, int column, Variant value)
{
    const size_t index = IndexOf(row, column);
    if (places_.empty()) {
        values_[index] = std::move(value);
        return;
    }
    // With 100 values in use and 1,000,000 places the limit is the larger of 200 and 62,600.
    // Compacting must come before the new place is taken from values_.size(), as it renumbers the
    // table.
    if (values_.size() >= std::max(2 * tableInUse_, tableInUse_ + places_.size() / 16)) DropUnusedValues();
    places_[index] = static_cast<uint32_t>(values_.size());
    values_.push_back(std::move(value));
}

// A value moves at its first place, and later places reuse the number noted in newPlaces. Places
// 2, 0, 2 over a, b, c become 0, 1, 0 over c, a, and b is dropped.
void VariantArray::DropUnusedValues()
{
    constexpr uint32_t kUnused = UINT32_MAX;
    std::vector<uint32_t> newPlaces(values_.size(), kUnused);
    std::vector<Variant> used;
    for (uint32_t& place : places_) {
        uint32_t& newPlace = newPlaces[place];
        if (newPlace == kUnused) {
            newPlace = static_cast<uint32_t>(used.size());
            used.push_back(std::move(values_[place]));
        }
        place = newPlace;
    }
    values_ = std::move(used);
    tableInUse_ = values_.size();
}

void VariantArray::BadIndex() { ::BadIndex(); }

QString VarToStr(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Empty: return {};
    case VarType::String: return value.AsString();
    case VarType::Bool: return value.AsBool() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Int32: return QString::number(value.AsInt());
    case VarType::Double: return FromAnsi(FloatToStr(value.AsDouble()));
    case VarType::Dispatch:
    case VarType::Array:
    case VarType::Error: RaiseCastError(value.Type(), "String");
    }
    RaiseCastError(value.Type(), "String");
}
