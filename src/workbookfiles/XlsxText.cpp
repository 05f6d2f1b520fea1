/*
 * Decodes escapes within the string's own buffer, where the write position never passes the read
 * position, and maps error texts to the model's error values.
 */
#include "XlsxText.h"

#include "CellText.h"

namespace {
int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The unit that an escape starting at `at` stands for, or -1.
int EscapeAt(const QChar* data, qsizetype size, qsizetype at)
{
    // The length test comes first, as it keeps at + 6 inside the text.
    if (size - at < 7 || data[at] != u'_' || data[at + 1] != u'x' || data[at + 6] != u'_') return -1;
    int value = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = HexValue(data[i].unicode());
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}
}  // namespace

void DecodeXlsxEscapes(QString& text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0) return;
    QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype out = at;
    while (at < size) {
        const int unit = EscapeAt(data, size, at);
        if (unit >= 0) {
            data[out++] = QChar(static_cast<char16_t>(unit));
            // Reading resumes past the closing underscore, so a decoded "_" cannot start another
            // escape: "_x005F_x0041_" gives "_", then "x0041_" is copied as it stands.
            at += 7;
        } else {
            data[out++] = data[at++];
        }
    }
    text.truncate(out);
}

std::optional<CellError> ParseXlsxError(QStringView text)
{
    for (const CellError error : kCellErrors)
        if (text == ErrorText(error)) return error;
    // Tested after the exact matches, since "#N/A" starts with "#" too.
    if (text.startsWith(u'#')) return CellError::Value;
    return std::nullopt;
}
