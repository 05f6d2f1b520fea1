#include "XlsxSheetData.h"

#include "CellAddress.h"
#include "XlsxCellValue.h"
#include "XlsxText.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace {

constexpr size_t kMinRead = size_t{64} << 10;  // a small part is read in one go, into so much
constexpr size_t kMaxHead = size_t{1} << 20;   // the bytes before <sheetData>'s content
constexpr size_t kMaxTail = size_t{4} << 20;   // the bytes from </sheetData> on
constexpr size_t kMaxItem = size_t{1} << 20;   // a row's tags or one cell
constexpr int kMaxAttributes = 16;

// The part is not of the plain form: the general reader takes it.
struct Strange {};
// An item runs past the bytes read so far: it is read again once there are more.
struct NeedMore {};

// The bytes the scanner takes as they are: printable ASCII, tab, line feed. A carriage return
// would be normalised in a text, an 8-bit byte needs decoding, a control character is no XML.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x7F; ++byte) plain[byte] = true;
    plain['\t'] = plain['\n'] = true;
    return plain;
}();
// Of those, the bytes of a text that need no second look.
constexpr std::array<bool, 256> kTextBytes = [] {
    std::array<bool, 256> text = kPlainBytes;
    text['<'] = text['&'] = text[']'] = false;
    return text;
}();

bool IsPlain(char c) { return kPlainBytes[static_cast<unsigned char>(c)]; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

struct Attribute {
    std::string_view name;
    std::string_view value;
};

struct Tag {
    std::string_view name;
    std::array<Attribute, kMaxAttributes> attributes;
    int count = 0;
    bool empty = false;  // <name ... />

    std::string_view Value(std::string_view name) const
    {
        for (int i = 0; i < count; ++i)
            if (attributes[i].name == name) return attributes[i].value;
        return {};
    }
};

// Reads the held bytes of a part; every read may throw NeedMore.
struct Cursor {
    const char* p;
    const char* end;

    char Peek() const
    {
        if (p == end) throw NeedMore{};
        return *p;
    }
    void Expect(char c)
    {
        if (Peek() != c) throw Strange{};
        ++p;
    }
    void SkipSpace()
    {
        while (IsSpace(Peek())) ++p;
    }
    // A name as a reader that knows namespaces takes it: a local name, or a prefix and a local
    // name joined by one colon. Any other colon leaves the part to the general reader, which
    // refuses it.
    std::string_view Name()
    {
        const char* start = p;
        LocalName();
        if (Peek() == ':') {
            ++p;
            LocalName();
        }
        return {start, static_cast<size_t>(p - start)};
    }
    void LocalName()
    {
        if (!IsNameStart(Peek())) throw Strange{};
        while (IsNameChar(Peek())) ++p;
    }
    // After "<": a start tag to its '>'.
    void StartTag(Tag& tag)
    {
        tag.name = Name();
        tag.count = 0;
        for (;;) {
            const char* before = p;
            SkipSpace();
            const bool spaced = p != before;
            const char c = Peek();
            if (c == '>' || c == '/') {
                ++p;
                tag.empty = c == '/';
                if (tag.empty) Expect('>');
                return;
            }
            if (!spaced || tag.count == kMaxAttributes) throw Strange{};
            Attribute& attribute = tag.attributes[tag.count];
            attribute.name = Name();
            SkipSpace();
            Expect('=');
            SkipSpace();
            const char quote = Peek();
            if (quote != '"' && quote != '\'') throw Strange{};
            const char* start = ++p;
            for (char v = Peek(); v != quote; v = Peek()) {
                if (v == '<' || v == '&' || !IsPlain(v)) throw Strange{};
                ++p;
            }
            attribute.value = {start, static_cast<size_t>(p - start)};
            ++p;
            for (int i = 0; i < tag.count; ++i)
                if (tag.attributes[i].name == attribute.name) throw Strange{};  // no XML
            ++tag.count;
        }
    }
    // After "</": the rest of the end tag of `name`.
    void EndTag(std::string_view name)
    {
        if (Name() != name) throw Strange{};
        SkipSpace();
        Expect('>');
    }
    // Inside an element of elements only: the next one's start tag, or false after the end tag
    // of `parent`.
    bool NextChild(std::string_view parent, Tag& child)
    {
        SkipSpace();
        Expect('<');
        if (Peek() == '/') {
            ++p;
            EndTag(parent);
            return false;
        }
        StartTag(child);
        return true;
    }
    // After a start tag's '>': the text up to the end tag of `name`, its references decoded and
    // added to `text` when it is given.
    void Text(std::string_view name, std::string* text)
    {
        for (;;) {
            const char* start = p;
            while (p != end && kTextBytes[static_cast<unsigned char>(*p)]) ++p;
            if (text) text->append(start, p);
            switch (Peek()) {
            case '<':
                ++p;
                Expect('/');  // an element inside: not the plain form
                EndTag(name);
                return;
            case '&': Reference(text); break;
            case ']':
                if (end - p < 3) throw NeedMore{};
                if (p[1] == ']' && p[2] == '>') throw Strange{};  // no XML
                if (text) text->push_back(']');
                ++p;
                break;
            default: throw Strange{};
            }
        }
    }
    // At "&": a reference to one of the five entities of XML or to a plain character.
    void Reference(std::string* text)
    {
        const char* start = ++p;
        while (Peek() != ';')
            if (++p - start > 8) throw Strange{};
        const std::string_view name(start, static_cast<size_t>(p - start));
        ++p;
        char c = 0;
        if (name == "lt")
            c = '<';
        else if (name == "gt")
            c = '>';
        else if (name == "amp")
            c = '&';
        else if (name == "quot")
            c = '"';
        else if (name == "apos")
            c = '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned code = 0;
            const auto [last, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || error != std::errc() || last != digits.data() + digits.size() || code > 0x7E ||
                !(IsPlain(static_cast<char>(code)) || code == '\r'))
                throw Strange{};
            c = static_cast<char>(code);
        } else {
            throw Strange{};
        }
        if (text) text->push_back(c);
    }
};

// The scanner's ASCII bytes as the text they are.
QLatin1StringView Latin1(std::string_view text) { return {text.data(), static_cast<qsizetype>(text.size())}; }

// The cells of <sheetData>, item by item: a row's start or end tag, or a whole cell. An item
// changes nothing until it has been read whole, so that one cut by the end of the bytes held
// can be read again.
class SheetDataItems {
public:
    SheetDataItems(Worksheet& sheet, const std::vector<uint32_t>& sharedStrings)
        : sheet_(sheet), shared_(sharedStrings), limits_(sheet.Limits())
    {}

    // False at </sheetData>.
    bool Next(Cursor& at)
    {
        at.SkipSpace();
        at.Expect('<');
        if (at.Peek() == '/') {
            ++at.p;
            const std::string_view name = at.Name();
            at.SkipSpace();
            at.Expect('>');
            if (name == "row" && inRow_) {
                inRow_ = false;
                ++rowsEnded_;
                return true;
            }
            if (name == "sheetData" && !inRow_) return false;
            throw Strange{};
        }
        at.StartTag(tag_);
        if (tag_.name == "c" && inRow_) {
            ReadCell(at);
        } else if (tag_.name == "row" && !inRow_) {
            StartRow();
            inRow_ = !tag_.empty;
            if (tag_.empty) ++rowsEnded_;
        } else {
            throw Strange{};
        }
        return true;
    }

    // The rows read to their end so far.
    uint64_t RowsEnded() const { return rowsEnded_; }

private:
    void StartRow()
    {
        const std::string_view r = tag_.Value("r");
        if (r.empty()) {
            row_ = nextRow_;
        } else {
            rowNumber_ = Latin1(r);
            const auto row = XlsxRowOf(rowNumber_);
            if (!row) throw Strange{};
            row_ = *row;
        }
        if (row_ >= limits_.rows) throw Strange{};
        nextRow_ = row_ + 1;
        nextColumn_ = 0;
    }

    void ReadCell(Cursor& at)
    {
        const std::string_view reference = tag_.Value("r");
        const std::string_view type = tag_.Value("t");
        bool inlineString = false;  // the value is an <is>'s
        cell_.hasValue = false;
        cell_.hasFormula = false;
        if (!tag_.empty) {
            while (at.NextChild("c", child_)) {
                if (child_.name == "v" && !cell_.hasValue) {
                    cell_.hasValue = true;
                    value_.clear();
                    if (!child_.empty) at.Text("v", &value_);
                } else if (child_.name == "is" && !cell_.hasValue) {
                    cell_.hasValue = inlineString = true;
                    value_.clear();
                    if (!child_.empty) ReadInlineString(at);
                } else if (child_.name == "f") {
                    cell_.hasFormula = true;
                    if (!child_.empty) at.Text("f", nullptr);
                } else {
                    throw Strange{};
                }
            }
        }
        uint64_t row = row_, column = nextColumn_;
        if (!reference.empty()) {
            const auto place = ParseCellReference(Latin1(reference), kXlsxCellReferences);
            if (!place) throw Strange{};
            row = place->row;
            column = place->column;
        }
        if (row >= limits_.rows || column >= limits_.columns) throw Strange{};
        nextColumn_ = column + 1;
        cell_.type = XlsxCellTypeOf(Latin1(type));
        cell_.value = Latin1(value_);
        if (inlineString) DecodeXlsxEscapes(cell_.value);
        // A cell the general reader would refuse: it says why, naming the part.
        if (StoreXlsxCell(sheet_, static_cast<uint32_t>(row), static_cast<uint32_t>(column), cell_, shared_))
            throw Strange{};
    }

    // After <is>: its <t> elements to </is>, their texts joined into value_. Runs of rich text
    // and phonetic runs are left to the general reader.
    void ReadInlineString(Cursor& at)
    {
        while (at.NextChild("is", child_)) {
            if (child_.name != "t") throw Strange{};
            if (!child_.empty) at.Text("t", &value_);
        }
    }

    Worksheet& sheet_;
    const std::vector<uint32_t>& shared_;
    const SheetLimits limits_;
    Tag tag_, child_;
    bool inRow_ = false;
    uint64_t row_ = 0;
    uint64_t nextRow_ = 0;
    uint64_t nextColumn_ = 0;
    uint64_t rowsEnded_ = 0;
    std::string value_;     // the text of the cell being read, reused from cell to cell
    XlsxCellContent cell_;  // the cell being read, for the rules of its value
    QString rowNumber_;     // the row's "r", for the rule of row numbers
};

// The bytes of the part read so far, from the first not yet taken.
class PartBytes {
public:
    PartBytes(QIODevice& device, size_t readSize) : device_(device), readSize_(readSize) {}

    std::string bytes;
    size_t taken = 0;
    uint64_t dropped = 0;  // the bytes before bytes[0]

    // Reads more of the part behind the bytes held; false at its end.
    bool More()
    {
        const size_t held = bytes.size();
        // A small part is read in one go into a small buffer.
        const auto step = static_cast<size_t>(std::clamp<qint64>(device_.bytesAvailable(),
                                                                 static_cast<qint64>(std::min(kMinRead, readSize_)),
                                                                 static_cast<qint64>(readSize_)));
        bytes.resize(held + step);
        const qint64 read = device_.read(bytes.data() + held, static_cast<qint64>(step));
        // A part that cannot be inflated: the general reader reads it again and says where that
        // stops it, as it does for every other fault.
        if (read < 0) throw Strange{};
        bytes.resize(held + static_cast<size_t>(read));
        return read > 0;
    }
    // Forgets the bytes taken.
    void DropTaken()
    {
        bytes.erase(0, taken);
        dropped += taken;
        taken = 0;
    }
    Cursor Untaken() const { return {bytes.data() + taken, bytes.data() + bytes.size()}; }

private:
    QIODevice& device_;
    size_t readSize_;
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimmedFront(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    return text;
}

// What comes before <sheetData>: an XML declaration (in UTF-8, whose ASCII is what the scanner
// reads), elements and their text. A comment, section or instruction could hold a false
// "<sheetData>" and is left to the general reader.
void CheckPrologue(std::string_view head)
{
    size_t start = head.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    if (head.substr(start, 5) == "<?xml") {
        const size_t close = head.find("?>", start);
        if (close == std::string_view::npos) throw Strange{};
        const std::string_view declaration = head.substr(start, close - start);
        const size_t encoding = declaration.find("encoding");
        if (encoding != std::string_view::npos) {
            std::string_view value = TrimmedFront(declaration.substr(encoding + 8));
            if (value.empty() || value[0] != '=') throw Strange{};
            value = TrimmedFront(value.substr(1));
            if (value.empty() || (value[0] != '"' && value[0] != '\'')) throw Strange{};
            const std::string_view name = value.substr(1, value.find(value[0], 1) - 1);
            if (name.size() != 5 || name.size() + 1 >= value.size()) throw Strange{};
            for (size_t i = 0; i < name.size(); ++i)
                if (Lower(name[i]) != "utf-8"[i]) throw Strange{};
        }
        start = close + 2;
    }
    const std::string_view rest = head.substr(start);
    if (rest.find("<!") != std::string_view::npos || rest.find("<?") != std::string_view::npos) throw Strange{};
}

// A stored cell takes at least "<c><v>1</v></c>".
constexpr uint64_t kFewestCellBytes = 15;

// The block of cells that the <dimension> before <sheetData> claims, trusted as far as the
// part's `size` bytes can fill it. False where the part claims none.
bool ExpectDimension(std::string_view head, uint64_t size, Worksheet& sheet)
{
    const size_t at = head.find("<dimension ref=\"");
    if (at == std::string_view::npos) return false;
    const std::string_view rest = head.substr(at + 16);
    const std::string_view text = rest.substr(0, rest.find('"'));
    if (const auto block = ParseA1Reference(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))))
        sheet.ExpectBlock(block->rows, block->columns, size / kFewestCellBytes);
    return true;
}

// Without a dimension, the first row tells: the rows that the rest of `size` bytes holds if
// they are like it, each as wide. Without this, a sheet of a thousand columns whose cells come
// row by row would take twice the room of its cells while its columns grow.
void ExpectRowsLikeTheFirst(uint64_t firstRowBytes, uint64_t sheetDataBytes, uint64_t size, Worksheet& sheet)
{
    if (firstRowBytes == 0 || sheet.UsedColumns() == 0) return;
    sheet.ExpectBlock(std::max<uint64_t>(sheetDataBytes / firstRowBytes, 1), sheet.UsedColumns(),
                      size / kFewestCellBytes);
}

// Reads up to and with <sheetData>'s start tag; where its content starts.
size_t ReadHead(PartBytes& in)
{
    size_t from = 0;
    for (;;) {
        const size_t found = in.bytes.find("sheetData", from);
        if (found != std::string::npos) {
            // The first "sheetData" of the part must be the plain start tag.
            if (found == 0 || in.bytes[found - 1] != '<') throw Strange{};
            CheckPrologue(std::string_view(in.bytes).substr(0, found - 1));
            Cursor at{in.bytes.data() + found, in.bytes.data() + in.bytes.size()};
            try {
                Tag tag;
                at.StartTag(tag);
                if (tag.name != "sheetData" || tag.empty) throw Strange{};
                return static_cast<size_t>(at.p - in.bytes.data());
            } catch (const NeedMore&) {
                from = found;
            }
        } else {
            from = in.bytes.size() > 8 ? in.bytes.size() - 8 : 0;
        }
        if (in.bytes.size() > kMaxHead || !in.More()) throw Strange{};
    }
}

}  // namespace

std::optional<QByteArray> ScanSheetData(QIODevice& part, Worksheet& sheet, const std::vector<uint32_t>& sharedStrings,
                                        size_t readSize)
{
    PartBytes in(part, std::max<size_t>(readSize, 1));
    try {
        in.taken = ReadHead(in);
        QByteArray rest(in.bytes.data(), static_cast<qsizetype>(in.taken));
        // The part's size as its device tells it: what the package's directory claims, which a
        // hostile file can make lie, but never beyond the bound that reading it keeps to.
        const auto size = static_cast<uint64_t>(in.bytes.size()) + static_cast<uint64_t>(part.bytesAvailable());
        bool expected = ExpectDimension(std::string_view(in.bytes).substr(0, in.taken), size, sheet);
        const uint64_t sheetDataStart = in.taken;
        SheetDataItems items(sheet, sharedStrings);
        for (;;) {
            Cursor at = in.Untaken();
            try {
                if (!items.Next(at)) break;
                in.taken = static_cast<size_t>(at.p - in.bytes.data());
                if (!expected && items.RowsEnded() == 1) {
                    expected = true;
                    ExpectRowsLikeTheFirst(in.dropped + in.taken - sheetDataStart, size - sheetDataStart, size, sheet);
                }
            } catch (const NeedMore&) {
                if (in.bytes.size() - in.taken > kMaxItem) throw Strange{};
                in.DropTaken();
                if (!in.More()) throw Strange{};  // cut short
            }
        }
        // The rest starts at </sheetData>, after the spaces before it.
        while (in.More())
            if (in.bytes.size() - in.taken > kMaxTail) throw Strange{};
        const std::string_view tail = std::string_view(in.bytes).substr(in.taken);
        // A second <sheetData> would be read on from the first one's last row.
        if (tail.find("sheetData", tail.find("sheetData") + 9) != std::string_view::npos) throw Strange{};
        rest.append(tail.data(), static_cast<qsizetype>(tail.size()));
        return rest;
    } catch (const Strange&) {
        return std::nullopt;
    }
}
