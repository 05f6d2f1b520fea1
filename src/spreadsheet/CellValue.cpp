#include "CellValue.h"

#include "automation/OleError.h"
#include "platform/Cp1252.h"
#include "platform/Numbers.h"

#include <cmath>

namespace {
constexpr int32_t kErrorBase = static_cast<int32_t>(0x800A07D0);

constexpr CellError kErrors[] = {CellError::Null, CellError::Div0, CellError::Value, CellError::Ref,
                                 CellError::Name, CellError::Num,  CellError::NA};
}  // namespace

int32_t ErrorScode(CellError error) { return kErrorBase + static_cast<int32_t>(error); }

std::optional<CellError> CellErrorFromScode(int32_t scode)
{
    for (CellError error : kErrors)
        if (ErrorScode(error) == scode) return error;
    return std::nullopt;
}

QString ErrorText(CellError error)
{
    switch (error) {
    case CellError::Null: return QStringLiteral("#NULL!");
    case CellError::Div0: return QStringLiteral("#DIV/0!");
    case CellError::Value: return QStringLiteral("#VALUE!");
    case CellError::Ref: return QStringLiteral("#REF!");
    case CellError::Name: return QStringLiteral("#NAME?");
    case CellError::Num: return QStringLiteral("#NUM!");
    case CellError::NA: return QStringLiteral("#N/A");
    }
    return QStringLiteral("#N/A");
}

Variant CellToVariant(const Worksheet& sheet, Cell cell)
{
    switch (cell.kind) {
    case CellKind::Empty: return {};
    case CellKind::Number: return Variant(cell.number);
    case CellKind::Text: return Variant(sheet.TextOf(cell));
    case CellKind::Boolean: return Variant(cell.boolean);
    case CellKind::Error: return Variant(Variant::ErrorCode{ErrorScode(cell.error)});
    }
    return {};
}

bool IsStorable(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Empty:
    case VarType::Bool:
    case VarType::Int32:
    case VarType::String: return true;
    case VarType::Double: return std::isfinite(value.AsDouble());
    case VarType::Error: return CellErrorFromScode(value.AsError().scode).has_value();
    case VarType::Dispatch:
    case VarType::Array: return false;
    }
    return false;
}

void StoreValue(Worksheet& sheet, uint32_t row, uint32_t column, const Variant& value)
{
    switch (value.Type()) {
    case VarType::Empty: sheet.Set(row, column, Cell{}); return;
    case VarType::Bool: sheet.Set(row, column, Cell::Boolean(value.AsBool())); return;
    case VarType::Int32: sheet.Set(row, column, Cell::Number(value.AsInt())); return;
    case VarType::Double:
        if (!std::isfinite(value.AsDouble())) break;
        sheet.Set(row, column, Cell::Number(value.AsDouble()));
        return;
    case VarType::String: {
        const QString& text = value.AsString();
        if (text.isEmpty())
            sheet.Set(row, column, Cell{});
        else if (const auto number = ParseCellNumber(text))
            sheet.Set(row, column, Cell::Number(*number));
        else
            sheet.SetText(row, column, text);
        return;
    }
    case VarType::Error:
        if (const auto error = CellErrorFromScode(value.AsError().scode)) {
            sheet.Set(row, column, Cell::Error(*error));
            return;
        }
        break;
    case VarType::Dispatch:
    case VarType::Array: break;
    }
    throw EOleSysError(hresult::kTypeMismatch);
}

QString DisplayText(const Worksheet& sheet, Cell cell)
{
    switch (cell.kind) {
    case CellKind::Empty: return {};
    case CellKind::Number: return FromAnsi(FloatToStr(cell.number));
    case CellKind::Text: return sheet.TextOf(cell);
    case CellKind::Boolean: return cell.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Error: return ErrorText(cell.error);
    }
    return {};
}
