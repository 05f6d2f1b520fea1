#include "Variant.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/Numbers.h"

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

[[noreturn]] void CastError(VarType from, const char* to)
{
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(QLatin1String(TypeName(from)), QLatin1String(to)));
}

[[noreturn]] void BadIndex()
{
    throw EVariantTypeCastError(QStringLiteral("Variant or safe array index out of bounds"));
}
}  // namespace

bool Variant::AsBool() const
{
    if (auto* v = std::get_if<bool>(&value_)) return *v;
    CastError(Type(), "Boolean");
}

int32_t Variant::AsInt() const
{
    if (auto* v = std::get_if<int32_t>(&value_)) return *v;
    CastError(Type(), "Integer");
}

double Variant::AsDouble() const
{
    if (auto* v = std::get_if<double>(&value_)) return *v;
    if (auto* v = std::get_if<int32_t>(&value_)) return *v;
    CastError(Type(), "Double");
}

const QString& Variant::AsString() const
{
    if (auto* v = std::get_if<QString>(&value_)) return *v;
    CastError(Type(), "String");
}

const DispatchRef& Variant::AsDispatch() const
{
    if (auto* v = std::get_if<DispatchRef>(&value_)) return *v;
    CastError(Type(), "Dispatch");
}

const VariantArray& Variant::AsArray() const
{
    if (auto* v = std::get_if<std::shared_ptr<const VariantArray>>(&value_)) return **v;
    CastError(Type(), "Array Variant");
}

Variant::ErrorCode Variant::AsError() const
{
    if (auto* v = std::get_if<ErrorCode>(&value_)) return *v;
    CastError(Type(), "Error");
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
    : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows) * static_cast<size_t>(columns))
{}

VariantArray::VariantArray(int rows, int columns, Elements elements)
    : rows_(rows), columns_(columns), cells_(std::move(elements))
{
    if (cells_.size() != static_cast<size_t>(rows) * static_cast<size_t>(columns))
        throw std::invalid_argument("VariantArray: the elements do not fill the rows and columns");
}

const Variant& VariantArray::At(int row, int column) const
{
    if (row < 1 || row > rows_ || column < 1 || column > columns_) BadIndex();
    return cells_[static_cast<size_t>(row - 1) * columns_ + (column - 1)];
}

Variant& VariantArray::At(int row, int column)
{
    if (row < 1 || row > rows_ || column < 1 || column > columns_) BadIndex();
    return cells_[static_cast<size_t>(row - 1) * columns_ + (column - 1)];
}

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
    case VarType::Error: CastError(value.Type(), "String");
    }
    CastError(value.Type(), "String");
}
