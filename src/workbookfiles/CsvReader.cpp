#include "CsvReader.h"

#include "OpeningMemoryBound.h"
#include "WorkbookFileRefusal.h"
#include "platform/Cp1252.h"
#include "platform/DigitGroups.h"
#include "platform/HugePages.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// No comma-separated workbook of ours comes near this; a larger file is refused unread.
constexpr qint64 kMaxFileSize = qint64{512} << 20;
constexpr qsizetype kMaxSheetNameLength = 31;

// Whether every byte is plain ASCII, which reads the same in every encoding the reader takes.
// Or-ing every byte, with no early exit, lets the compiler take many bytes a step.
bool IsPlainAscii(QByteArrayView bytes)
{
    unsigned char highBits = 0;
    for (const char c : bytes) highBits |= static_cast<unsigned char>(c);
    return highBits < 0x80;
}

// The text of a file that is not plain ASCII: UTF-8 after a UTF-8 byte order mark, and UTF-8
// when the bytes are valid UTF-8 (what spreadsheet programs on Linux save, with no mark); any
// other bytes are Windows-1252, which every byte is.
QString DecodeText(QByteArrayView bytes)
{
    static const char kUtf8Bom[] = "\xEF\xBB\xBF";
    const bool marked = bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = bytes.sliced(marked ? 3 : 0);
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

// Splits the text into fields and puts every non-empty one into the sheet as text. The text's
// characters are UTF-16 code units, or the bytes of a plain ASCII file as they stand: the usual
// TAG file is split without being converted first, which would double the memory it takes.
template <class Char>
class CsvParser {
public:
    CsvParser(const Char* chars, qsizetype size, uint64_t fileSize, Worksheet& sheet)
        : chars_(chars), size_(size), bound_(fileSize), sheet_(sheet), limits_(sheet.Limits())
    {}

    void Parse()
    {
        // As many rows as line feeds and a last line, as many columns as the first line has
        // fields (a quoted field may hold either: this is only a hint). A stored field takes a
        // character and its comma or line break at least, which bounds what the text can hold.
        sheet_.ExpectBlock(Count('\n', size_) + 1, Count(',', Find('\n', 0)) + 1,
                           (static_cast<uint64_t>(size_) + 1) / 2);
        qsizetype at = 0;
        while (at < size_) {
            at = ReadField(at);
            if (at >= nextMemoryCheck_) {
                CheckMemory();
                nextMemoryCheck_ = at + kMemoryCheckStep;
            }
            if (at >= size_) break;
            const Char end = chars_[at++];
            if (end == ',') {
                ++column_;
                if (column_ >= limits_.columns) repeatable_ = false;
                // A comma at the very end leaves an empty last field: nothing to store.
                at = PutRepeats(at);
                continue;
            }
            // A line break: CRLF counts as one.
            if (end == '\r' && at < size_ && chars_[at] == '\n') ++at;
            ++row_;
            column_ = 0;
            repeatable_ = previousIndex_ != kNoText && row_ < limits_.rows;
        }
    }

private:
    static bool IsFieldEnd(Char c) { return c == ',' || c == '\r' || c == '\n'; }

    // Where c next stands from `from` on; the size of the text when nowhere. By the library's
    // search, which takes many characters a step.
    qsizetype Find(char c, qsizetype from) const
    {
        if constexpr (std::is_same_v<Char, char>) {
            const void* found = std::memchr(chars_ + from, c, static_cast<size_t>(size_ - from));
            return found ? static_cast<const Char*>(found) - chars_ : size_;
        } else {
            const qsizetype found = QStringView(chars_, size_).indexOf(QChar(char16_t(c)), from);
            return found < 0 ? size_ : found;
        }
    }

    // How many times c stands before `end`: a TAG file has few lines, and its first a comma per tag.
    uint64_t Count(char c, qsizetype end) const
    {
        uint64_t n = 0;
        for (qsizetype at = Find(c, 0); at < end; at = Find(c, at + 1)) ++n;
        return n;
    }

    // The characters from `start` on, `count` of them, as text.
    void AppendTo(QString& text, qsizetype start, qsizetype count) const
    {
        if constexpr (std::is_same_v<Char, char>)
            text.append(QLatin1StringView(chars_ + start, count));
        else
            text.append(QStringView(chars_ + start, count));
    }

    // Reads the field that starts at `at`, stores it, and returns where it ends (at a comma, a
    // line break or the end of the text).
    qsizetype ReadField(qsizetype at)
    {
        if (const qsizetype end = RepeatEnd(at); end >= 0) {
            sheet_.Set(static_cast<uint32_t>(row_), static_cast<uint32_t>(column_), Cell::Text(previousIndex_));
            return end;
        }
        field_.clear();
        if (at < size_ && chars_[at] == '"') {
            // Quoted: up to the closing quote, "" standing for one. Whatever follows the closing
            // quote up to the field's end is kept too, as a spreadsheet does; an unclosed quote
            // takes the rest of the text.
            ++at;
            while (at < size_) {
                const qsizetype quote = Find('"', at);
                AppendTo(field_, at, quote - at);
                at = quote + 1;
                if (quote == size_) break;
                if (at < size_ && chars_[at] == '"') {
                    field_ += u'"';
                    ++at;
                } else {
                    break;
                }
            }
            at = std::min(at, size_);
        }
        const qsizetype start = at;
        while (at < size_) {
            const Char c = chars_[at];
            // The three ends lie at or below the comma: most characters take one test.
            if (c <= ',' && IsFieldEnd(c)) break;
            ++at;
        }
        if (field_.isEmpty()) {
            // Unquoted: stored straight from the text.
            if (at > start) StoreUnquoted(start, at - start);  // an empty field: an empty cell
            return at;
        }
        AppendTo(field_, start, at - start);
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
        const qsizetype end = at + previousSize_;
        if (!repeatable_ || end > size_) return -1;
        if (end < size_ && !IsFieldEnd(chars_[end])) return -1;
        return SameChars(chars_ + at, chars_ + previousStart_, previousSize_) ? end : -1;
    }

    // The 8 bytes from `at` on (which lie within the text), the first in the lowest byte.
    static uint64_t WordAt(const char* at)
    {
        static_assert(std::endian::native == std::endian::little);
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    // A TAG file's repeated values are a few characters long: compared in line, where a call
    // to the library would cost more than the compare.
    static bool SameChars(const Char* a, const Char* b, qsizetype count)
    {
        if (count > 16) return std::memcmp(a, b, static_cast<size_t>(count) * sizeof(Char)) == 0;
        for (qsizetype i = 0; i < count; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    // The fields from `at` on that repeat the unquoted field stored last, each followed by a
    // comma, put into the sheet at once: most of a TAG file's row is one value over and over.
    // Returns where the first other field starts. A repeat that ends its line is ReadField's.
    qsizetype PutRepeats(qsizetype at)
    {
        if (!repeatable_) return at;
        const Char* const previous = chars_ + previousStart_;
        const uint64_t room = limits_.columns - column_;
        uint64_t count = 0;
        if constexpr (std::is_same_v<Char, char>) {
            // A field of up to 7 bytes and its comma are one 8-byte word: one compare each.
            if (previousSize_ <= 7 && previousStart_ + 8 <= size_) {
                const qsizetype step = previousSize_ + 1;
                const uint64_t mask = step == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * step)) - 1;
                const uint64_t wanted = (WordAt(previous) & (mask >> 8)) | (uint64_t{','} << (8 * previousSize_));
                while (count < room && at + 8 <= size_ && (WordAt(chars_ + at) & mask) == wanted) {
                    at += step;
                    ++count;
                }
            }
        }
        while (count < room && at + previousSize_ < size_ && chars_[at + previousSize_] == ',' &&
               SameChars(chars_ + at, previous, previousSize_)) {
            at += previousSize_ + 1;
            ++count;
        }
        if (count == 0) return at;
        sheet_.SetRun(static_cast<uint32_t>(row_), static_cast<uint32_t>(column_), static_cast<uint32_t>(count),
                      Cell::Text(previousIndex_));
        column_ += count;
        if (column_ >= limits_.columns) repeatable_ = false;
        return at;
    }

    void StoreUnquoted(qsizetype start, qsizetype count)
    {
        if constexpr (std::is_same_v<Char, char>)
            Store(QString::fromLatin1(chars_ + start, count));
        else
            Store(QStringView(chars_ + start, count));
        previousStart_ = start;
        previousSize_ = count;
        previousIndex_ = sheet_.At(static_cast<uint32_t>(row_), static_cast<uint32_t>(column_)).text;
        repeatable_ = true;  // stored, so within the sheet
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

    const Char* chars_;
    qsizetype size_;
    OpeningMemoryBound bound_;
    qsizetype nextMemoryCheck_ = 0;
    Worksheet& sheet_;
    const SheetLimits limits_;
    uint64_t row_ = 0;
    uint64_t column_ = 0;
    QString field_;  // reused from field to field
    static constexpr uint32_t kNoText = UINT32_MAX;
    // The last unquoted field stored (where it lies in the text), and its text's index.
    qsizetype previousStart_ = 0;
    qsizetype previousSize_ = 0;
    uint32_t previousIndex_ = kNoText;
    // Whether there is such a field and the current cell lies within the sheet's rows and columns.
    bool repeatable_ = false;
};

}  // namespace

std::unique_ptr<WorkbookModel> ReadCsvWorkbook(QByteArrayView bytes, const QString& path)
{
    auto model = std::make_unique<WorkbookModel>();
    Worksheet& sheet = model->AddWorksheet(SheetNameOf(path), kXlsxLimits);
    const auto fileSize = static_cast<uint64_t>(bytes.size());
    if (IsPlainAscii(bytes)) {
        CsvParser<char>(bytes.constData(), bytes.size(), fileSize, sheet).Parse();
    } else {
        const QString text = DecodeText(bytes);
        CsvParser<char16_t>(QStringView(text).utf16(), text.size(), fileSize, sheet).Parse();
    }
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
    // Read whole into a block of its own, as the file's size stood when opened.
    const PageBlock bytes(static_cast<size_t>(file.size()));
    qint64 read = 0;
    while (read < file.size()) {
        const qint64 got = file.read(bytes.Data() + read, file.size() - read);
        if (got < 0) throw WorkbookFileRefusal(file.errorString());
        if (got == 0) break;
        read += got;
    }
    return ReadCsvWorkbook(QByteArrayView(bytes.Data(), read), path);
}
