/*
 * Converts between cell reference texts and zero-based rows and columns. Reading goes through
 * ParseReference, which the ParseCellReference overloads call with the caller's limits and
 * ParseCell with kA1Limits; ParseA1Reference joins one or two such cells into a rectangle.
 * Malformed text gives no result, and so does anything left after the row digits. Writing goes
 * through ColumnLetters, which A1Address uses for each corner.
 */
#include "CellAddress.h"

#include <algorithm>

namespace {
// A reference in the model's texts: up to column ZZZ, up to row 2^30, no leading zero.
constexpr CellReferenceLimits kA1Limits{3, 10, uint64_t{1} << 30, false};

template <typename Char>
bool IsLetter(Char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
template <typename Char>
bool IsDigit(Char c)
{
    return c >= '0' && c <= '9';
}

// The one way a cell's reference is read, over either kind of text.
template <typename View>
std::optional<CellPlace> ParseReference(View text, const CellReferenceLimits& limits)
{
    const auto at = [&text](qsizetype i) { return text[i].unicode(); };
    qsizetype i = 0;
    if (i < text.size() && at(i) == '$') ++i;
    uint64_t column = 0;
    const qsizetype lettersStart = i;
    for (; i < text.size() && IsLetter(at(i)); ++i) {
        if (i - lettersStart == limits.letters) return std::nullopt;
        const auto c = at(i);
        // Letters count from 1 to 26 with no zero, so "AB" gives 1 * 26 + 2 = 28, returned as
        // index 27.
        column = column * 26 + static_cast<uint64_t>(c >= 'a' ? c - 'a' + 1 : c - 'A' + 1);
    }
    if (i == lettersStart) return std::nullopt;
    if (i < text.size() && at(i) == '$') ++i;
    const qsizetype digitsStart = i;
    if (i == text.size() || (!limits.leadingZeros && at(i) == '0')) return std::nullopt;
    uint64_t row = 0;
    for (; i < text.size(); ++i) {
        // Under kA1Limits ten digits can exceed 32 bits but not 64, so the range check below sees
        // the true number.
        if (!IsDigit(at(i)) || i - digitsStart == limits.digits) return std::nullopt;
        row = row * 10 + static_cast<uint64_t>(at(i) - '0');
    }
    if (row == 0 || row > limits.highestRow) return std::nullopt;
    return CellPlace{row - 1, column - 1};
}

struct CellPoint {
    uint32_t row;
    uint32_t column;
};

std::optional<CellPoint> ParseCell(QStringView text)
{
    const auto place = ParseReference(text, kA1Limits);
    if (!place) return std::nullopt;
    // Both casts are lossless: kA1Limits keeps the row index below 2^30 and the column index at
    // most 18277 (ZZZ).
    return CellPoint{static_cast<uint32_t>(place->row), static_cast<uint32_t>(place->column)};
}
}  // namespace

std::optional<CellPlace> ParseCellReference(QStringView text, const CellReferenceLimits& limits)
{
    return ParseReference(text, limits);
}

std::optional<CellPlace> ParseCellReference(QLatin1StringView text, const CellReferenceLimits& limits)
{
    return ParseReference(text, limits);
}

std::optional<uint32_t> ColumnFromLetters(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3) return std::nullopt;
    uint32_t number = 0;
    for (QChar c : letters) {
        if (!IsLetter(c.unicode())) return std::nullopt;
        number = number * 26 + static_cast<uint32_t>(c.toUpper().unicode() - u'A' + 1);
    }
    return number - 1;
}

QString ColumnLetters(uint32_t column)
{
    QString letters;
    // Widened before adding 1, as the highest 32-bit column would otherwise wrap to 0 and give no
    // letters.
    uint64_t number = uint64_t{column} + 1;
    while (number > 0) {
        // Subtracting 1 first makes up for the missing zero digit: column 26 is number 27, giving
        // "A", then 26 / 26 = 1 gives another "A".
        const auto digit = static_cast<char16_t>((number - 1) % 26);
        letters.prepend(QChar(static_cast<char16_t>(u'A' + digit)));
        number = (number - 1) / 26;
    }
    return letters;
}

std::optional<CellRect> ParseA1Reference(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    const auto first = ParseCell(colon < 0 ? text : text.left(colon));
    if (!first) return std::nullopt;
    CellPoint second = *first;
    if (colon >= 0) {
        // A missing second cell ("A1:") or a second colon fails here, so the whole reference is
        // refused.
        const auto parsed = ParseCell(text.mid(colon + 1));
        if (!parsed) return std::nullopt;
        second = *parsed;
    }
    // The corners may come in either order: "C5:A2" gives top 1, left 0, 4 rows and 3 columns.
    const uint32_t top = std::min(first->row, second.row);
    const uint32_t left = std::min(first->column, second.column);
    return CellRect{top, left, std::max(first->row, second.row) - top + 1,
                    std::max(first->column, second.column) - left + 1};
}

QString A1Address(const CellRect& rect)
{
    auto corner = [](uint64_t row, uint64_t column) {
        return QStringLiteral("$%1$%2").arg(ColumnLetters(static_cast<uint32_t>(column))).arg(row + 1);
    };
    QString address = corner(rect.row, rect.column);
    if (!rect.IsSingleCell()) address += u':' + corner(rect.LastRow(), rect.LastColumn());
    return address;
}
