/*
 * Resolves a text to a grid cell by trying three readings in order: cell reference, whole tag
 * name, then tag and parameter joined by a slash or comma. The first reading that resolves
 * decides, and its cell must pass one shared bounds check. Otherwise the result is empty.
 */
#include "CellToGoTo.h"

#include <QRegularExpression>

namespace {
std::optional<GridCell> Reference(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral("^([A-Za-z]{1,3})([0-9]{1,7})$"));
    const QRegularExpressionMatch match = reference.match(text);
    if (!match.hasMatch()) return std::nullopt;
    int column = 0;
    // Base 26 with A as 1: "AB12" gives 1 * 26 + 2 = column 28, row 12. The pattern's length
    // limits keep both numbers within int.
    for (const QChar letter : match.capturedView(1)) column = column * 26 + (letter.toUpper().unicode() - u'A' + 1);
    return GridCell{match.capturedView(2).toInt(), column};
}

std::optional<int> TagColumn(const TagGridDocument& document, const QString& tag)
{
    for (const int column : document.ColumnsOfTags())
        if (document.TagName(column) == tag) return column;
    return std::nullopt;
}
}  // namespace

std::optional<GridCell> CellToGoTo(const TagGridDocument& document, const QString& text)
{
    const QString wanted = text.trimmed();
    // Row 1 and column 1 are refused too, so "A5" and "C1" give nothing.
    const auto inside = [&](GridCell cell) -> std::optional<GridCell> {
        if (cell.row < 2 || cell.column < 2 || cell.row > document.Grid().Rows() ||
            cell.column > document.Grid().Columns())
            return std::nullopt;
        return cell;
    };
    // A text shaped like a reference ends here even when out of bounds, so a tag named "AB12" is
    // not found by its bare name.
    if (const std::optional<GridCell> cell = Reference(wanted)) return inside(*cell);
    if (const std::optional<int> column = TagColumn(document, wanted)) return inside({2, *column});
    for (const QChar separator : {u'/', u','}) {
        // Splitting at the last separator lets the tag itself contain one: "A/B/C" is tag "A/B",
        // parameter "C".
        const qsizetype at = wanted.lastIndexOf(separator);
        if (at < 0) continue;
        const std::optional<int> column = TagColumn(document, wanted.left(at).trimmed());
        const std::optional<int> row = document.RowOfParameter(wanted.mid(at + 1));
        if (column && row) return inside({*row, *column});
    }
    return std::nullopt;
}
