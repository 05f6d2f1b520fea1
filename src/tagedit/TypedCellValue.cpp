#include "TypedCellValue.h"

#include "automation/ErrorValueCodes.h"
#include "platform/ErrorValues.h"
#include "platform/Numbers.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace {
QString ShortestNumber(double value)
{
    // Whole numbers of up to 15 digits as the digits alone; every other number in the shortest
    // form that reads back as it, so that nothing a file holds is rounded on the way to the eye.
    if (value > -1e15 && value < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toUpper();
}

// The truth value or the error value that a text names, in any letter case, as a spreadsheet
// takes "true" or "#n/a" typed into a cell.
std::optional<Variant> NamedValue(const QString& text)
{
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return Variant(true);
    if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return Variant(false);
    if (!text.startsWith(u'#')) return std::nullopt;
    for (const ErrorValue& error : kErrorValues)
        if (text.compare(QLatin1String(error.name), Qt::CaseInsensitive) == 0)
            return Variant(ErrorValueCode(error.code));
    return std::nullopt;
}
}  // namespace

Variant TypedCellValue(const QString& text, bool commaSeparated)
{
    if (text.isEmpty()) return {};
    if (commaSeparated) return text;
    if (text.startsWith(u'\'')) return text.mid(1);
    if (const std::optional<double> number = ParseCellNumber(text)) return *number;
    if (std::optional<Variant> named = NamedValue(text)) return std::move(*named);
    return text;
}

QString ShownText(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Empty: return {};
    case VarType::Bool: return value.AsBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case VarType::Int32: return QString::number(value.AsInt());
    case VarType::Double: return ShortestNumber(value.AsDouble());
    case VarType::String: return value.AsString();
    case VarType::Error: return ErrorValueText(value.AsError());
    case VarType::Dispatch:
    case VarType::Array: return {};
    }
    return {};
}

QString EditableText(const Variant& value, bool commaSeparated)
{
    QString shown = ShownText(value);
    if (commaSeparated || value.Type() != VarType::String) return shown;
    if (shown.startsWith(u'\'') || ParseCellNumber(shown) || NamedValue(shown)) return u'\'' + shown;
    return shown;
}
