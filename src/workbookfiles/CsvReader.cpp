#include "CsvReader.h"

#include "OpeningMemoryBound.h"
#include "WorkbookFileRefusal.h"
#include "platform/Cp1252.h"
#include "platform/DigitGroups.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace {

// No comma-separated workbook of ours comes near this; a larger file is refused unread.
constexpr qint64 kMaxFileSize = qint64{512} << 20;
constexpr qsizetype kMaxSheetNameLength = 31;

// The file's text: UTF-8 after a UTF-8 byte order mark, and UTF-8 when the bytes are valid
// UTF-8 (what spreadsheet programs on Linux save, with no mark); any other bytes are
// Windows-1252, which every byte is. Plain ASCII reads the same either way.
QString DecodeText(const QByteArray& bytes)
{
    static const char kUtf8Bom[] = "\xEF\xBB\xBF";
    const bool marked = bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = QByteArrayView(bytes).sliced(marked ? 3 : 0);
    // Or-ing every byte, with no early exit, lets the compiler take many bytes a step; and plain
    // ASCII reads the same in Latin-1, whose conversion does the same.
    unsigned char highBits = 0;
    for (const char c : body) highBits |= static_cast<unsigned char>(c);
    if (!marked && highBits < 0x80) return QString::fromLatin1(body);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(body);
    if (marked || !utf8.hasError()) return text;
    return FromAnsi(std::string_view(body.data(), static_cast<size_t>(body.size())));
}

QString SheetNameOf(const QString& path)
{
    QString name = QFileInfo(path).completeBaseName();
    if (name.isEmpty()) name = QFileInfo(path).fileName();
    if (name.size() > kMaxSheetNameLength) name.truncate(kMaxSheetNameLength);
    return name;
}

// Splits the text into fields and puts every non-empty one into the sheet as text.
class CsvParser {
public:
    CsvParser(QStringView text, uint64_t fileSize, Worksheet& sheet)
        : text_(text), bound_(fileSize), sheet_(sheet), limits_(sheet.Limits())
    {}

    void Parse()
    {
        // As many rows as line feeds and a last line, as many columns as the first line has
        // fields (a quoted field may hold either: this is only a hint). A stored field takes a
        // character and its comma or line break at least, which bounds what the text can hold.
        const QStringView firstLine = text_.left(text_.indexOf(u'\n'));
        sheet_.ExpectBlock(Count(text_, u'\n') + 1, Count(firstLine, u',') + 1,
                           (static_cast<uint64_t>(text_.size()) + 1) / 2);
        const qsizetype size = text_.size();
        qsizetype at = 0;
        while (at < size) {
            at = ReadField(at);
            if (at >= nextMemoryCheck_) {
                CheckMemory();
                nextMemoryCheck_ = at + kMemoryCheckStep;
            }
            if (at >= size) break;
            const QChar end = text_[at++];
            if (end == u',') {
                ++column_;
                // A comma at the very end leaves an empty last field: nothing to store.
                continue;
            }
            // A line break: CRLF counts as one.
            if (end == u'\r' && at < size && text_[at] == u'\n') ++at;
            ++row_;
            column_ = 0;
        }
    }

private:
    // Reads the field that starts at `at`, stores it, and returns where it ends (at a comma, a
    // line break or the end of the text).
    qsizetype ReadField(qsizetype at)
    {
        if (const qsizetype end = RepeatEnd(at); end >= 0) {
            sheet_.Set(static_cast<uint32_t>(row_), static_cast<uint32_t>(column_), Cell::Text(previousIndex_));
            return end;
        }
        const qsizetype size = text_.size();
        field_.clear();
        if (at < size && text_[at] == u'"') {
            // Quoted: up to the closing quote, "" standing for one. Whatever follows the closing
            // quote up to the field's end is kept too, as a spreadsheet does; an unclosed quote
            // takes the rest of the text.
            ++at;
            while (at < size) {
                const qsizetype quote = text_.indexOf(u'"', at);
                if (quote < 0) {
                    field_ += text_.mid(at);
                    at = size;
                    break;
                }
                field_ += text_.mid(at, quote - at);
                at = quote + 1;
                if (at < size && text_[at] == u'"') {
                    field_ += u'"';
                    ++at;
                } else {
                    break;
                }
            }
        }
        const qsizetype start = at;
        const char16_t* chars = text_.utf16();
        while (at < size) {
            const char16_t c = chars[at];
            // The three ends lie at or below the comma: most characters take one test.
            if (c <= u',' && (c == u',' || c == u'\r' || c == u'\n')) break;
            ++at;
        }
        if (field_.isEmpty()) {
            // Unquoted: stored straight from the text.
            if (at > start) StoreUnquoted(text_.mid(start, at - start));  // an empty field: an empty cell
            return at;
        }
        field_ += text_.mid(start, at - start);
        Store(field_);
        return at;
    }

    // A TAG file's row repeats one text across its columns. Where the field at `at` is the
    // unquoted field stored last, once more, and its cell lies within the sheet, returns where
    // it ends: compared in place, it is neither scanned nor looked up. -1 otherwise. (An
    // unquoted field holds no comma, quote at its start or line break: the characters that
    // match it, followed by an end, are that field.)
    qsizetype RepeatEnd(qsizetype at) const
    {
        const qsizetype end = at + previous_.size();
        if (previousIndex_ == kNoText || end > text_.size() || row_ >= limits_.rows || column_ >= limits_.columns)
            return -1;
        const char16_t* chars = text_.utf16();
        if (end < text_.size() && chars[end] != u',' && chars[end] != u'\r' && chars[end] != u'\n') return -1;
        const auto bytes = static_cast<size_t>(previous_.size()) * sizeof(char16_t);
        return std::memcmp(chars + at, previous_.utf16(), bytes) == 0 ? end : -1;
    }

    void StoreUnquoted(QStringView field)
    {
        Store(field);
        previous_ = field;
        previousIndex_ = sheet_.At(static_cast<uint32_t>(row_), static_cast<uint32_t>(column_)).text;
    }

    // By the library's search, which takes many characters a step: a TAG file has few lines,
    // and its first has a comma per tag.
    static uint64_t Count(QStringView text, char16_t c)
    {
        uint64_t n = 0;
        for (qsizetype at = text.indexOf(QChar(c)); at >= 0; at = text.indexOf(QChar(c), at + 1)) ++n;
        return n;
    }

    void Store(QStringView field)
    {
        if (row_ >= limits_.rows)
            throw WorkbookFileRefusal(
                QStringLiteral("it holds more than the %1 rows of a sheet").arg(WithDigitGroups(limits_.rows)));
        if (column_ >= limits_.columns)
            throw WorkbookFileRefusal(QStringLiteral("line %1 holds more than the %2 columns of a sheet")
                                          .arg(row_ + 1)
                                          .arg(WithDigitGroups(limits_.columns)));
        sheet_.SetText(row_, column_, field);
    }

    void CheckMemory() const { bound_.Check(); }

    static constexpr qsizetype kMemoryCheckStep = qsizetype{4} << 20;  // characters between two looks

    QStringView text_;
    OpeningMemoryBound bound_;
    qsizetype nextMemoryCheck_ = 0;
    Worksheet& sheet_;
    const SheetLimits limits_;
    uint64_t row_ = 0;
    uint64_t column_ = 0;
    QString field_;  // reused from field to field
    static constexpr uint32_t kNoText = UINT32_MAX;
    QStringView previous_;  // the last unquoted field stored (in text_), and its text's index
    uint32_t previousIndex_ = kNoText;
};

}  // namespace

std::unique_ptr<WorkbookModel> ReadCsvWorkbook(const QByteArray& bytes, const QString& path)
{
    auto model = std::make_unique<WorkbookModel>();
    Worksheet& sheet = model->AddWorksheet(SheetNameOf(path), kXlsxLimits);
    const QString text = DecodeText(bytes);
    CsvParser(text, static_cast<uint64_t>(bytes.size()), sheet).Parse();
    return model;
}

std::unique_ptr<WorkbookModel> ReadCsvWorkbook(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw WorkbookFileRefusal(file.errorString());
    if (file.size() > kMaxFileSize)
        throw WorkbookFileRefusal(
            QStringLiteral("the file is larger than the %1 MB that a comma-separated workbook may take")
                .arg(kMaxFileSize >> 20));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw WorkbookFileRefusal(file.errorString());
    return ReadCsvWorkbook(bytes, path);
}
