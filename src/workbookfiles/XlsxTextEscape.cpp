#include "XlsxTextEscape.h"

namespace {

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// True when "_x", one to four hex digits and "_" start at position i. The escape has four
// digits; LibreOffice also reads fewer (as a control character: "_x004_" is U+0004).
bool EscapeStartsAt(QStringView text, qsizetype i)
{
    if (i + 3 >= text.size() || text[i] != u'_' || text[i + 1] != u'x') return false;
    qsizetype k = i + 2;
    while (k < text.size() && k < i + 6 && IsHexDigit(text[k])) ++k;
    return k > i + 2 && k < text.size() && text[k] == u'_';
}

}  // namespace

bool HoldsXlsxEscape(QStringView text)
{
    // Asked of every text of a workbook that is saved: one pass over the characters, for both.
    const char16_t* chars = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = chars[i];
        if (c == u'\0' || (c == u'_' && EscapeStartsAt(text, i))) return true;
    }
    return false;
}

QString EscapeXlsxText(QStringView text)
{
    static constexpr QStringView kEscapedUnderscore = u"_x005F_";
    static constexpr QStringView kEscapedNul = u"_x0000_";
    QString escaped;
    escaped.reserve(text.size() + kEscapedUnderscore.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The underscore that ends one sequence may start the next: each is looked at alone.
        if (EscapeStartsAt(text, i))
            escaped += kEscapedUnderscore;
        else if (text[i] == QChar(u'\0'))
            escaped += kEscapedNul;
        else
            escaped += text[i];
    }
    return escaped;
}
