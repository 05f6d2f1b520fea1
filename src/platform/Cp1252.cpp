/*
 * Converts between UTF-16 and single bytes with one table for 0x80 to 0x9F; every other byte has
 * the same number as its character. Encoding and the tests for a code share one search of that
 * table, so they agree on what can be kept.
 */
#include "Cp1252.h"

#include <array>

namespace {
// Windows-1252 bytes 0x80 to 0x9F; the five undefined bytes keep their C1 control code.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char EncodeChar(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}
}  // namespace

// EncodeChar gives "?" for a real question mark as well as for a character without a code, so the
// real one is let through first.
bool HasAnsiCode(QChar c) { return c == u'?' || EncodeChar(c.unicode()) != '?'; }

bool AnsiHoldsAll(QStringView text)
{
    // A surrogate has no code of its own, and no character beyond the first plane has one.
    for (QChar c : text)
        if (c.unicode() >= 0x80 && !HasAnsiCode(c)) return false;
    return true;
}

QString FromAnsi(std::string_view text)
{
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = result.data();
    for (unsigned char byte : text) {
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(kHighControls[byte - 0x80]) : QChar(char16_t{byte});
    }
    return result;
}

AnsiString ToAnsi(const QString& text)
{
    AnsiString result;
    result.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A pair becomes one code point and so one "?"; a surrogate without its partner goes on
        // alone and becomes a "?" too.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        result.push_back(EncodeChar(c));
    }
    return result;
}
