#include "CellValue.h"

#include "automation/ErrorValueCodes.h"
#include "automation/OleError.h"
#include "platform/Numbers.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {
// ParseCellNumber for a text put into a cell. Writers put the same default into every column,
// often as the same string: the last readings are kept by where the text's characters lie,
// each with a copy of its string, which keeps those characters alive and unchanged (Qt's
// strings are copied on write), so that a match by place is a match by content. Only strings
// that share one counted buffer match: a string over raw data owns nothing to keep alive.
// Two readings share each place of the table, so that two of a grid's hundred numeric defaults
// that meet there do not push each other out in every column.
std::optional<double> CellNumberOf(const QString& text)
{
    struct Reading {
        QString text;
        std::optional<double> number;
        bool Holds(const QString& other) const
        {
            return text.data_ptr().isSharedWith(other.data_ptr()) && text.constData() == other.constData() &&
                   text.size() == other.size();
        }
    };
    struct Place {
        Reading recent;  // the one read last
        Reading older;
    };
    static thread_local std::array<Place, 1024> places;
    // Strings made one after another lie a few dozen bytes apart: mix the address's bits.
    const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text.constData()) >> 4);
    Place& place = places[(address * 0x9E3779B97F4A7C15ull) >> 54];
    if (place.recent.Holds(text)) return place.recent.number;
    if (place.older.Holds(text)) return place.older.number;
    const std::optional<double> number = ParseCellNumber(text);
    // Only numbers are kept: the texts are read quickly, and fresh ones (a tag's own cells)
    // would push the repeated defaults out.
    if (number) {
        place.older = std::move(place.recent);
        place.recent = Reading{text, number};
    }
    return number;
}
}  // namespace

int32_t ErrorScode(CellError error) { return ErrorValueCode(static_cast<uint8_t>(error)).scode; }

std::optional<CellError> CellErrorFromScode(int32_t scode)
{
    for (CellError error : kCellErrors)
        if (ErrorScode(error) == scode) return error;
    return std::nullopt;
}

Variant CellToVariant(const Worksheet& sheet, Cell cell)
{
    switch (cell.kind) {
    case CellKind::Empty:
    case CellKind::FormulaWithoutResult: return {};  // the application cannot work it out
    case CellKind::Number: return Variant(cell.number);
    case CellKind::Text: return Variant(sheet.TextOf(cell).toString());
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
        if (!text.isEmpty() && text.front() == u'\'') {
            // The apostrophe prefix keeps the rest as text, whatever it reads as; it is not
            // part of the cell's text. A lone apostrophe leaves the cell empty.
            const QStringView rest = QStringView(text).mid(1);
            if (rest.isEmpty())
                sheet.Set(row, column, Cell{});
            else
                sheet.SetText(row, column, rest);
        } else if (text.isEmpty())
            sheet.Set(row, column, Cell{});
        else if (const auto number = CellNumberOf(text))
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
