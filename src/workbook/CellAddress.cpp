#include "CellAddress.h"

#include <algorithm>

namespace {
constexpr uint32_t kMaxRowNumber = 1u << 30;

bool IsLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

struct CellPoint {
    uint32_t row;
    uint32_t column;
};

std::optional<CellPoint> ParseCell(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$') ++i;
    const qsizetype lettersStart = i;
    while (i < text.size() && IsLetter(text[i])) ++i;
    const auto column = ColumnFromLetters(text.mid(lettersStart, i - lettersStart));
    if (!column) return std::nullopt;
    if (i < text.size() && text[i] == u'$') ++i;
    if (i == text.size() || text[i] == u'0') return std::nullopt;
    uint32_t row = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        row = row * 10 + static_cast<uint32_t>(text[i].unicode() - u'0');
        if (row > kMaxRowNumber) return std::nullopt;
    }
    return CellPoint{row - 1, *column};
}
}  // namespace

std::optional<uint32_t> ColumnFromLetters(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3) return std::nullopt;
    uint32_t number = 0;
    for (QChar c : letters) {
        if (!IsLetter(c)) return std::nullopt;
        number = number * 26 + static_cast<uint32_t>(c.toUpper().unicode() - u'A' + 1);
    }
    return number - 1;
}

QString ColumnLetters(uint32_t column)
{
    QString letters;
    uint64_t number = uint64_t{column} + 1;
    while (number > 0) {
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
        const auto parsed = ParseCell(text.mid(colon + 1));
        if (!parsed) return std::nullopt;
        second = *parsed;
    }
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
