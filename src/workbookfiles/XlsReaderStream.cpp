#include "XlsReaderStream.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>

namespace {

// Record ids.
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kWsBool = 0x0081;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kMulBlank = 0x00BE;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kBof = 0x0809;

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kBiff5 = 0x0500;
constexpr uint16_t kGlobalsType = 0x0005;
constexpr uint16_t kWorksheetType = 0x0010;
constexpr uint8_t kBoundWorksheet = 0x00;

const QString kNotBiff8 = QStringLiteral("not an Excel 97-2003 workbook");

struct BoundSheet {
    QString name;
    uint32_t offset;
    uint8_t type;
};

// The texts cells refer to: the shared string table first, then the texts of LABEL and STRING
// records. A cell read from the stream holds an index into this list until it enters the model.
using TextList = std::vector<QString>;

struct Globals {
    std::vector<BoundSheet> sheets;
    TextList texts;
    uint32_t sharedStrings = 0;  // how many of `texts` the shared string table gave
    uint32_t end = 0;            // one past the globals' EOF record
};

QString ShortString(const BiffRecord& record, uint32_t at)
{
    RequireSize(record, at + 2);
    const uint32_t count = record.data[at];
    const bool twoBytes = (record.data[at + 1] & 0x01) != 0;
    RequireSize(record, at + 2 + (twoBytes ? 2 * count : count));
    const uint8_t* p = record.data + at + 2;
    if (!twoBytes) return QString::fromLatin1(reinterpret_cast<const char*>(p), count);
    QString text;
    text.reserve(count);
    for (uint32_t i = 0; i < count; ++i) text.append(QChar(ReadU16(p + 2 * i)));
    return text;
}

BoundSheet ReadBoundSheet(const BiffRecord& record)
{
    RequireSize(record, 6);
    return {ShortString(record, 6), ReadU32(record.data), record.data[5]};
}

void ReadSharedStrings(const BiffRecord& sst, std::vector<BiffRecord> continues, TextList& texts)
{
    continues.insert(continues.begin(), sst);
    BiffContinuedReader reader(std::move(continues), 0);
    reader.U32();  // how many LABELSST cells use the table
    const uint32_t unique = reader.U32();
    // Every string takes at least three bytes: never reserve more than the data can hold.
    texts.reserve(texts.size() + std::min<uint64_t>(unique, reader.Remaining() / 3));
    // A table that claims more strings than it holds is read as far as it goes; a cell that
    // refers past its end is refused.
    for (uint32_t i = 0; i < unique && !reader.AtEnd(); ++i) {
        const uint16_t count = reader.U16();
        const uint8_t flags = reader.U8();
        const uint32_t runs = (flags & 0x08) ? reader.U16() : 0;
        const uint32_t extraBytes = (flags & 0x04) ? reader.U32() : 0;
        texts.push_back(reader.Characters(count, (flags & 0x01) != 0));
        // The formatting runs (4 bytes each) and the phonetic data are not kept.
        reader.Skip(4ull * runs + extraBytes);
    }
}

Globals ReadGlobals(const QByteArray& stream)
{
    if (stream.isEmpty()) throw BiffUnsupported(QStringLiteral("the workbook stream is empty"));
    BiffRecordCursor cursor(stream, 0);
    if (cursor.PeekId() != kBof) throw BiffUnsupported(kNotBiff8);
    const BiffRecord bof = cursor.Next();
    RequireSize(bof, 4);
    const uint16_t version = ReadU16(bof.data);
    if (version == kBiff5)
        throw BiffUnsupported(
            QStringLiteral("it is an Excel 5.0/95 workbook; only Excel 97-2003 workbooks can be read"));
    if (version != kBiff8) throw BiffUnsupported(kNotBiff8);
    if (ReadU16(bof.data + 2) != kGlobalsType)
        throw BiffDamage(DescribeRecord(bof) + QStringLiteral(" does not begin the workbook globals"));

    Globals globals;
    bool haveSst = false;
    for (;;) {
        if (cursor.AtEnd()) throw BiffDamage(QStringLiteral("the EOF record of the workbook globals is missing"));
        const BiffRecord record = cursor.Next();
        switch (record.id) {
        case kEof: globals.end = cursor.Offset(); return globals;
        case kFilePass: throw BiffUnsupported(QStringLiteral("the file is encrypted"));
        case kBof:
            throw BiffDamage(DescribeRecord(record) + QStringLiteral(" begins a sheet inside the workbook globals"));
        case kBoundSheet: globals.sheets.push_back(ReadBoundSheet(record)); break;
        case kSst:
            if (haveSst) throw BiffDamage(DescribeRecord(record) + QStringLiteral(" is a second shared string table"));
            haveSst = true;
            ReadSharedStrings(record, cursor.NextContinues(), globals.texts);
            globals.sharedStrings = static_cast<uint32_t>(globals.texts.size());
            break;
        default: break;
        }
    }
}

bool IsKnownError(uint8_t code)
{
    switch (static_cast<CellError>(code)) {
    case CellError::Null:
    case CellError::Div0:
    case CellError::Value:
    case CellError::Ref:
    case CellError::Name:
    case CellError::Num:
    case CellError::NA: return true;
    }
    return false;
}

Cell ErrorCell(const BiffRecord& record, uint8_t code)
{
    if (!IsKnownError(code))
        throw BiffDamage(DescribeRecord(record) +
                         QStringLiteral(" holds the unknown error code 0x%1")
                             .arg(QString::number(code, 16).toUpper().rightJustified(2, u'0')));
    return Cell::Error(static_cast<CellError>(code));
}

// A number Excel cannot hold (an infinity or not a number) reads as #NUM!, the error Excel
// gives for a result out of range.
Cell NumberCell(double value) { return std::isfinite(value) ? Cell::Number(value) : Cell::Error(CellError::Num); }

// An RK number: a double's top 30 bits or a 30-bit integer, optionally to be divided by 100.
double DecodeRk(uint32_t rk)
{
    double value;
    if (rk & 0x02) {
        value = static_cast<int32_t>(rk) >> 2;
    } else {
        const uint8_t bytes[8] = {0,
                                  0,
                                  0,
                                  0,
                                  static_cast<uint8_t>(rk & 0xFC),
                                  static_cast<uint8_t>(rk >> 8),
                                  static_cast<uint8_t>(rk >> 16),
                                  static_cast<uint8_t>(rk >> 24)};
        value = ReadF64(bytes);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// Reads one worksheet's substream into `sheet`.
class SheetReader {
public:
    SheetReader(const BoundSheet& bound, TextList& texts, uint32_t sharedStrings)
        : bound_(bound), texts_(texts), sharedStrings_(sharedStrings)
    {}

    // Reads from the sheet's BOF up to its EOF, stopping at `limit`; returns one past the EOF.
    uint32_t Read(const QByteArray& stream, uint32_t limit);
    bool IsDialogSheet() const { return dialog_; }
    // Puts the cells read into the sheet; a later record for the same cell wins.
    void Store(Worksheet& sheet, std::vector<uint32_t>& modelText);

private:
    struct ReadCell {
        uint32_t key;  // column << 16 | row: the model's column-by-column order
        Cell cell;
    };

    void ReadRecord(BiffRecordCursor& cursor, const BiffRecord& record);
    uint32_t Key(const BiffRecord& record, uint16_t row, uint16_t column) const;
    void Add(const BiffRecord& record, uint16_t row, uint16_t column, Cell cell)
    {
        cells_.push_back({Key(record, row, column), cell});
    }
    uint32_t AddText(QString text)
    {
        texts_.push_back(std::move(text));
        return static_cast<uint32_t>(texts_.size() - 1);
    }
    void ReadFormula(const BiffRecord& record);
    void CheckDimensions(const BiffRecord& record) const;
    QString SheetText() const { return QStringLiteral("sheet \"%1\"").arg(bound_.name); }

    const BoundSheet& bound_;
    TextList& texts_;
    uint32_t sharedStrings_;
    std::vector<ReadCell> cells_;
    bool dialog_ = false;
    // A formula whose text result is in the STRING record that follows it.
    std::optional<BiffRecord> waitingFormula_;
    uint32_t waitingKey_ = 0;
};

uint32_t SheetReader::Read(const QByteArray& stream, uint32_t limit)
{
    BiffRecordCursor cursor(stream, bound_.offset, limit);
    if (cursor.PeekId() != kBof)
        throw BiffDamage(
            QStringLiteral("%1 does not start with a BOF record at offset %2").arg(SheetText()).arg(bound_.offset));
    const BiffRecord bof = cursor.Next();
    RequireSize(bof, 4);
    if (ReadU16(bof.data) != kBiff8 || ReadU16(bof.data + 2) != kWorksheetType)
        throw BiffDamage(QStringLiteral("%1 does not begin %2").arg(DescribeRecord(bof), SheetText()) +
                         QStringLiteral(" as a BIFF8 worksheet"));
    int depth = 0;  // inside a substream embedded in the sheet (a chart on it)
    for (;;) {
        if (cursor.AtEnd()) throw BiffDamage(QStringLiteral("the EOF record of %1 is missing").arg(SheetText()));
        const BiffRecord record = cursor.Next();
        if (depth > 0) {
            if (record.id == kBof) ++depth;
            if (record.id == kEof) --depth;
            continue;
        }
        if (waitingFormula_ && record.id != kString) {
            switch (record.id) {
            case kFormula:
            case kNumber:
            case kRk:
            case kMulRk:
            case kLabelSst:
            case kLabel:
            case kBoolErr:
            case kBlank:
            case kMulBlank:
            case kBof:
            case kEof:
                throw BiffDamage(DescribeRecord(*waitingFormula_) +
                                 QStringLiteral(" has a text result, but no STRING record follows it"));
            default: break;
            }
        }
        if (record.id == kEof) return cursor.Offset();
        if (record.id == kBof) {
            ++depth;
            continue;
        }
        ReadRecord(cursor, record);
    }
}

uint32_t SheetReader::Key(const BiffRecord& record, uint16_t row, uint16_t column) const
{
    // A row is 16 bits: always inside the sheet's 65,536 rows.
    static_assert(kBiff8Limits.rows == 0x10000);
    if (column >= kBiff8Limits.columns)
        throw BiffDamage(DescribeRecord(record) +
                         QStringLiteral(" addresses column %1, beyond the %2 columns of a sheet")
                             .arg(column + 1)
                             .arg(kBiff8Limits.columns));
    return static_cast<uint32_t>(column) << 16 | row;
}

void SheetReader::CheckDimensions(const BiffRecord& record) const
{
    // Only a check of the record itself: cells outside it are read all the same, and nothing
    // is sized by it.
    uint32_t firstRow, endRow, firstColumn, endColumn;
    if (record.size >= 14) {
        firstRow = ReadU32(record.data);
        endRow = ReadU32(record.data + 4);
        firstColumn = ReadU16(record.data + 8);
        endColumn = ReadU16(record.data + 10);
    } else {
        RequireSize(record, 10);  // the older layout, with 16-bit rows
        firstRow = ReadU16(record.data);
        endRow = ReadU16(record.data + 2);
        firstColumn = ReadU16(record.data + 4);
        endColumn = ReadU16(record.data + 6);
    }
    if (endRow > kBiff8Limits.rows || endColumn > kBiff8Limits.columns || firstRow > endRow || firstColumn > endColumn)
        throw BiffDamage(DescribeRecord(record) +
                         QStringLiteral(" gives dimensions beyond 65,536 rows and 256 columns"));
}

void SheetReader::ReadRecord(BiffRecordCursor& cursor, const BiffRecord& record)
{
    const uint8_t* d = record.data;
    switch (record.id) {
    case kNumber:
        RequireSize(record, 14);
        Add(record, ReadU16(d), ReadU16(d + 2), NumberCell(ReadF64(d + 6)));
        break;
    case kRk:
        RequireSize(record, 10);
        Add(record, ReadU16(d), ReadU16(d + 2), NumberCell(DecodeRk(ReadU32(d + 6))));
        break;
    case kMulRk: {
        // row, first column, then (XF index, RK) per cell, then the last column.
        RequireSize(record, 12);
        const uint32_t count = (record.size - 6u) / 6u;
        const uint16_t row = ReadU16(d);
        const uint16_t first = ReadU16(d + 2);
        const uint16_t last = ReadU16(d + record.size - 2);
        if ((record.size - 6u) % 6u != 0 || last < first || last - first + 1u != count)
            throw BiffDamage(DescribeRecord(record) + QStringLiteral(" does not match its column range"));
        for (uint32_t i = 0; i < count; ++i)
            Add(record, row, static_cast<uint16_t>(first + i), NumberCell(DecodeRk(ReadU32(d + 4 + 6 * i + 2))));
        break;
    }
    case kLabelSst: {
        RequireSize(record, 10);
        const uint32_t index = ReadU32(d + 6);
        if (index >= sharedStrings_)
            throw BiffDamage(
                DescribeRecord(record) +
                QStringLiteral(" refers to shared string %1, but the table holds %2").arg(index).arg(sharedStrings_));
        Add(record, ReadU16(d), ReadU16(d + 2), Cell::Text(index));
        break;
    }
    case kLabel: {
        RequireSize(record, 6);
        const uint32_t key = Key(record, ReadU16(d), ReadU16(d + 2));
        std::vector<BiffRecord> records = cursor.NextContinues();
        records.insert(records.begin(), record);
        BiffContinuedReader reader(std::move(records), 6);
        cells_.push_back({key, Cell::Text(AddText(reader.UnicodeString()))});
        break;
    }
    case kBoolErr: {
        RequireSize(record, 8);
        const uint8_t value = d[6];
        const uint8_t isError = d[7];
        if (isError > 1)
            throw BiffDamage(DescribeRecord(record) + QStringLiteral(" is neither a truth value nor an error"));
        Add(record, ReadU16(d), ReadU16(d + 2), isError ? ErrorCell(record, value) : Cell::Boolean(value != 0));
        break;
    }
    case kFormula: ReadFormula(record); break;
    case kString:
        if (waitingFormula_) {
            std::vector<BiffRecord> records = cursor.NextContinues();
            records.insert(records.begin(), record);
            BiffContinuedReader reader(std::move(records), 0);
            cells_.push_back({waitingKey_, Cell::Text(AddText(reader.UnicodeString()))});
            waitingFormula_.reset();
        }
        break;
    case kDimensions: CheckDimensions(record); break;
    case kWsBool:
        if (record.size >= 1 && (d[0] & 0x10)) dialog_ = true;
        break;
    default:
        // BLANK and MULBLANK cells are empty: nothing is stored for them. Other records
        // (formats, widths, drawings, CONTINUE records of records not read) do not hold values.
        break;
    }
}

void SheetReader::ReadFormula(const BiffRecord& record)
{
    // row, column, XF index, the cached result (8 bytes), flags, a cache id, then the formula.
    RequireSize(record, 20);
    const uint8_t* d = record.data;
    const uint32_t key = Key(record, ReadU16(d), ReadU16(d + 2));
    const uint8_t* result = d + 6;
    if (result[6] != 0xFF || result[7] != 0xFF) {
        cells_.push_back({key, NumberCell(ReadF64(result))});
        return;
    }
    switch (result[0]) {
    case 0:  // a text, in the STRING record that follows
        waitingFormula_ = record;
        waitingKey_ = key;
        break;
    case 1: cells_.push_back({key, Cell::Boolean(result[2] != 0)}); break;
    case 2: cells_.push_back({key, ErrorCell(record, result[2])}); break;
    case 3:  // the empty text
        cells_.push_back({key, Cell::Text(AddText(QString()))});
        break;
    default: throw BiffDamage(DescribeRecord(record) + QStringLiteral(" holds a result of unknown type"));
    }
}

void SheetReader::Store(Worksheet& sheet, std::vector<uint32_t>& modelText)
{
    constexpr uint32_t kNotInModel = UINT32_MAX;
    modelText.resize(texts_.size(), kNotInModel);
    // Sorting first keeps every store an append and the time n log n, whatever the order of
    // the records in the stream.
    std::stable_sort(cells_.begin(), cells_.end(), [](const ReadCell& a, const ReadCell& b) { return a.key < b.key; });
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (i + 1 < cells_.size() && cells_[i + 1].key == cells_[i].key) continue;
        const uint32_t row = cells_[i].key & 0xFFFF;
        const uint32_t column = cells_[i].key >> 16;
        const Cell& cell = cells_[i].cell;
        if (cell.kind != CellKind::Text) {
            sheet.Set(row, column, cell);
            continue;
        }
        uint32_t& inModel = modelText[cell.text];
        if (inModel == kNotInModel) {
            sheet.SetText(row, column, texts_[cell.text]);
            inModel = sheet.At(row, column).text;
        } else {
            sheet.Set(row, column, Cell::Text(inModel));
        }
    }
    cells_.clear();
    cells_.shrink_to_fit();
}

}  // namespace

std::unique_ptr<WorkbookModel> ReadXlsWorkbookStream(const QByteArray& stream)
{
    Globals globals = ReadGlobals(stream);
    auto book = std::make_unique<WorkbookModel>();
    // The parts of the stream read so far, start to end. A sheet may not start inside one, nor
    // run into one: each byte is read once, however the sheets' offsets are set.
    std::map<uint32_t, uint32_t> readParts{{0, globals.end}};
    std::vector<uint32_t> modelText;  // a text's index in the model, by its index in globals.texts
    const auto streamSize = static_cast<uint32_t>(stream.size());
    for (const BoundSheet& bound : globals.sheets) {
        if (bound.type != kBoundWorksheet) continue;
        const QString sheetText = QStringLiteral("sheet \"%1\" starts at offset %2").arg(bound.name).arg(bound.offset);
        if (bound.offset >= streamSize) throw BiffDamage(sheetText + QStringLiteral(", beyond the end of the stream"));
        auto next = readParts.upper_bound(bound.offset);
        if (next != readParts.begin() && std::prev(next)->second > bound.offset)
            throw BiffDamage(sheetText + QStringLiteral(", inside another part of the stream"));
        const uint32_t limit = next == readParts.end() ? streamSize : next->first;
        SheetReader reader(bound, globals.texts, globals.sharedStrings);
        readParts.emplace(bound.offset, reader.Read(stream, limit));
        if (reader.IsDialogSheet()) continue;
        reader.Store(book->AddWorksheet(bound.name, kBiff8Limits), modelText);
    }
    return book;
}
