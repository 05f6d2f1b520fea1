// The .xls writer: files read back by xlrd cell for cell, and the Workbook stream itself
// checked record by record where readers are lenient (record sizes, the split of texts
// across CONTINUE records, the string index, DIMENSIONS, the sheet offsets).

#include "BiffWriter.h"
#include "SaveFailureTests.h"
#include "support/IndependentReaders.h"
#include "support/SampleWorkbooks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSet>
#include <cstring>

#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")

namespace {

// A sheet with cells beyond what an .xls holds: refused, naming the limit and what goes beyond.
SaveRefusal BeyondTheLimits(const char* name, uint32_t row, uint32_t column, const char* excess)
{
    // Row and column are zero-based, so column 256 is the 257th. The sheet is built with the .xlsx
    // limits so that it can take the cell, which leaves the refusal to the writer. The lambda
    // copies both numbers because it runs after this function has returned.
    return {name,
            [row, column](WorkbookModel& book) {
                Worksheet& sheet = book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits);
                sheet.SetText(0, 0, QStringLiteral("TAG"));
                sheet.SetText(row, column, QStringLiteral("too far"));
            },
            QStringLiteral("an Excel 97-2003 workbook holds at most 256 columns and 65,536 rows; the sheet "
                           "\"Sheet1\" has %1. Save it as .xlsx instead.")
                .arg(QLatin1String(excess))};
}

}  // namespace

// The message names just the dimension that is exceeded: the cell at row 104, column 299 makes 105
// rows, which fit, so the text speaks of 300 columns alone.
const WriterUnderTest kXlsWriterUnderTest{"xls",
                                          WriteXlsWorkbook,
                                          {
                                              BeyondTheLimits("Column257", 0, 256, "257 columns"),
                                              BeyondTheLimits("Column300", 104, 299, "300 columns"),
                                              BeyondTheLimits("Row65537", 65536, 0, "65,537 rows"),
                                              BeyondTheLimits("Both", 69999, 999, "70,000 rows and 1,000 columns"),
                                          },
                                          {}};

using namespace writer_test_support;

namespace {

// ---- xlrd reads back what was written --------------------------------------------------

class BiffRoundTripTest : public ::testing::TestWithParam<SampleWorkbook> {};

TEST_P(BiffRoundTripTest, XlrdReadsEveryCell)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("xlrd"));
    const auto book = GetParam().make(kBiff8Limits);
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("book.xls"));
    WriteXlsWorkbook(*book, path);
    const auto sheets = ReadWithPython("read_xls.py", path);
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(sheets.size(), book->SheetCount());
    for (size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(book->Sheet(i).Name().toStdString());
        EXPECT_EQ(sheets[i].name, book->Sheet(i).Name());
        ExpectSameCells(sheets[i].cells, ExpectedCells(book->Sheet(i), FileKind::Xls));
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, BiffRoundTripTest, ::testing::ValuesIn(SampleWorkbooks()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the Workbook stream, record by record ----------------------------------------------

struct Record {
    uint16_t id;
    size_t offset;  // of the record's header in the stream
    // A view into the stream's bytes, so the string handed to Records must outlive the records.
    std::string_view data;
};

// Copies the bytes because fields in the stream need not be aligned. The result is right on a
// little-endian machine, the byte order of the file. The caller makes sure that two bytes exist at
// the offset.
uint16_t U16(std::string_view data, size_t at)
{
    uint16_t value;
    std::memcpy(&value, data.data() + at, 2);
    return value;
}
uint32_t U32(std::string_view data, size_t at)
{
    uint32_t value;
    std::memcpy(&value, data.data() + at, 4);
    return value;
}

// Opens the file, the compound document in it and the stream in that, each step only if the one
// before succeeded. A failure gives an empty string, which the size check in the caller then turns
// into a test failure.
std::string ReadWorkbookStream(const QString& path)
{
    gsf_init();
    // One error serves both opening calls: the second is not made when the first has failed, so an
    // error already set is not overwritten.
    GError* error = nullptr;
    GsfInput* file = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    GsfInfile* compound = file ? gsf_infile_msole_new(file, &error) : nullptr;
    GsfInput* stream = compound ? gsf_infile_child_by_name(compound, "Workbook") : nullptr;
    std::string bytes;
    if (stream) {
        bytes.resize(static_cast<size_t>(gsf_input_size(stream)));
        if (!gsf_input_read(stream, bytes.size(), reinterpret_cast<guint8*>(bytes.data()))) bytes.clear();
    }
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    // Innermost object first. Those that were never opened are null and must be skipped, and the
    // bytes have already been copied out.
    for (auto* object : {static_cast<gpointer>(stream), static_cast<gpointer>(compound), static_cast<gpointer>(file)})
        if (object) g_object_unref(object);
    return bytes;
}

// Every record up to the last EOF; the rest of the stream must be zero padding.
std::vector<Record> Records(const std::string& stream)
{
    std::vector<Record> records;
    size_t at = 0;
    int depth = 0;
    // A record starts with four bytes, its id and the length of its data, so fewer than four left
    // cannot be another one.
    while (at + 4 <= stream.size()) {
        const uint16_t id = U16(stream, at), length = U16(stream, at + 2);
        EXPECT_LE(length, 8224u) << "record " << std::hex << id << " at " << std::dec << at;
        // Checked before the view is cut, as substr would quietly shorten it and hide the wrong
        // length.
        if (at + 4 + length > stream.size()) {
            ADD_FAILURE() << "record at " << at << " runs past the stream";
            break;
        }
        records.push_back({id, at, std::string_view(stream).substr(at + 4, length)});
        at += 4 + length;
        // 0x0809 opens a substream and 0x000A closes it, so depth is zero between substreams.
        if (id == 0x0809) ++depth;
        if (id == 0x000A) --depth;
        // Without this stop, the padding would be read as records with id 0 and length 0. When
        // another substream follows, a byte other than zero is found and the loop goes on.
        if (depth == 0 && stream.find_first_not_of('\0', at) == std::string::npos) break;  // zero padding
    }
    EXPECT_EQ(depth, 0) << "every substream ends with EOF";
    return records;
}

// Reads the shared string table as Excel's rules have it, failing the test where the writer
// broke them. Also gives where each string starts: absolute offset, and offset in its record.
struct SstString {
    QString text;
    size_t streamOffset;
    size_t recordOffset;
};
// Walks the table from the record at sstIndex on through its CONTINUE records. The total number of
// references is handed out through the last parameter, for comparison with the cells counted
// later. On a broken table it reports a failure and returns the strings read so far.
std::vector<SstString> ParseSst(const std::vector<Record>& records, size_t sstIndex, uint32_t& references)
{
    std::vector<SstString> strings;
    size_t index = sstIndex;
    std::string_view data = records[index].data;
    // The table opens with two 32-bit counts, references and then distinct strings, so the first
    // string starts at byte 8.
    references = U32(data, 0);
    const uint32_t unique = U32(data, 4);
    size_t pos = 8;
    // Moves index, data and position together, so that they describe the same record. After a
    // false result the caller has to stop, since data still shows the old record.
    const auto nextRecord = [&]() -> bool {
        ++index;
        if (index >= records.size() || records[index].id != 0x003C) {
            ADD_FAILURE() << "the string table ends early";
            return false;
        }
        data = records[index].data;
        pos = 0;
        return true;
    };
    for (uint32_t i = 0; i < unique; ++i) {
        // A string may begin exactly at the start of a CONTINUE record. It then has its own header
        // there, and no extra option byte comes before it.
        if (pos == data.size() && !nextRecord()) return strings;
        if (pos + 3 > data.size()) {
            ADD_FAILURE() << "the header of string " << i << " is split";
            return strings;
        }
        // Both offsets count from the record's four-byte header: the first string, at data
        // position 8, has record offset 12.
        SstString string{{}, records[index].offset + 4 + pos, pos + 4};
        // Counts UTF-16 units, not bytes. A count of zero takes nothing below and ends the string
        // at once.
        const uint16_t count = U16(data, pos);
        uint8_t flags = static_cast<uint8_t>(data[pos + 2]);
        // Only the lowest bit, which selects two-byte characters, may be set; other flags would
        // announce fields that this parser does not read.
        EXPECT_EQ(flags & ~1, 0) << "string " << i << " has rich text or extended flags";
        pos += 3;
        for (;;) {
            const size_t unit = (flags & 1) ? 2 : 1;
            const size_t available = (data.size() - pos) / unit;
            // Takes what the record still holds or what the string still lacks, whichever is less.
            // With 10 bytes left, two-byte characters and a count of 8, it takes 5 and leaves 3
            // for the next record.
            const size_t take = std::min<size_t>(available, count - static_cast<size_t>(string.text.size()));
            for (size_t k = 0; k < take; ++k)
                string.text += QChar(unit == 2 ? U16(data, pos + 2 * k) : static_cast<uint8_t>(data[pos + k]));
            pos += take * unit;
            if (string.text.size() == count) break;
            EXPECT_EQ(pos, data.size()) << "string " << i << " leaves part of a character at the end of its record";
            EXPECT_FALSE(!string.text.isEmpty() && string.text.back().isHighSurrogate())
                << "string " << i << " splits a surrogate pair";
            if (!nextRecord()) return strings;
            // Read afresh for each continuation, so one string can change between one-byte and
            // two-byte characters at a record boundary.
            flags = static_cast<uint8_t>(data[pos++]);  // the option byte of the continued characters
        }
        strings.push_back(std::move(string));
    }
    EXPECT_EQ(pos, data.size()) << "bytes after the last string";
    EXPECT_EQ(records[index + 1].id, 0x00FF) << "EXTSST follows the string table";
    return strings;
}

class BiffStreamTest : public ::testing::TestWithParam<SampleWorkbook> {};

// Checks the stream from front to back. The string table has to be parsed before the sheets,
// because text cells hold just an index into it, and its reference count can be compared only
// after the cells of the last sheet have been counted.
TEST_P(BiffStreamTest, RecordsFollowTheLayoutExcelNeeds)
{
    const auto book = GetParam().make(kBiff8Limits);
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("book.xls"));
    WriteXlsWorkbook(*book, path);
    const std::string stream = ReadWorkbookStream(path);
    ASSERT_GE(stream.size(), 4096u) << "a smaller stream lands in the mini stream";
    const auto records = Records(stream);
    ASSERT_FALSE(records.empty());
    ASSERT_EQ(records.front().id, 0x0809);
    EXPECT_EQ(U16(records.front().data, 2), 0x0005) << "the globals come first";

    // The first 16 XFs: 15 style XFs, then the cell XF that every cell uses.
    std::vector<uint16_t> xfFlags;
    for (const Record& r : records)
        if (r.id == 0x00E0) xfFlags.push_back(U16(r.data, 4));
    ASSERT_GE(xfFlags.size(), 16u);
    for (size_t i = 0; i < 15; ++i) EXPECT_TRUE(xfFlags[i] & 0x0004) << "XF " << i << " is a style";
    EXPECT_FALSE(xfFlags[15] & 0x0004) << "XF 15 is a cell format";

    // The string table, and its index.
    size_t sstIndex = 0;
    while (sstIndex < records.size() && records[sstIndex].id != 0x00FC) ++sstIndex;
    // Without a string table the search stops at the end of the list, and ParseSst would then read
    // past it.
    ASSERT_LT(sstIndex, records.size());
    uint32_t references = 0;
    const auto strings = ParseSst(records, sstIndex, references);
    QSet<QString> distinct;
    for (const auto& s : strings) distinct.insert(s.text);
    EXPECT_EQ(size_t(distinct.size()), strings.size()) << "each text is stored once";
    const Record* extSst = nullptr;
    for (const Record& r : records)
        if (r.id == 0x00FF) extSst = &r;
    ASSERT_NE(extSst, nullptr);
    const uint16_t perBucket = U16(extSst->data, 0);
    EXPECT_GE(perBucket, 8);
    // Rounds up, so a partly filled last bucket counts: 20 strings at 8 a bucket make 3 buckets
    // and a record of 2 + 8 * 3 = 26 bytes.
    const size_t buckets = (strings.size() + perBucket - 1) / perBucket;
    ASSERT_EQ(extSst->data.size(), 2 + 8 * buckets);
    for (size_t b = 0; b < buckets; ++b) {
        // Each bucket takes 8 bytes and describes its first string, so bucket 2 at 8 a bucket must
        // point at string 16.
        EXPECT_EQ(U32(extSst->data, 2 + 8 * b), strings[b * perBucket].streamOffset) << "bucket " << b;
        EXPECT_EQ(U16(extSst->data, 6 + 8 * b), strings[b * perBucket].recordOffset) << "bucket " << b;
    }

    // Each sheet: where BOUNDSHEET says, with exact DIMENSIONS, a ROW record for each row
    // with cells, and cells in the cell format that point at the right texts.
    std::vector<const Record*> boundSheets;
    for (const Record& r : records)
        if (r.id == 0x0085) boundSheets.push_back(&r);
    ASSERT_EQ(boundSheets.size(), book->SheetCount());
    uint32_t labelCells = 0;
    for (size_t s = 0; s < book->SheetCount(); ++s) {
        const Worksheet& sheet = book->Sheet(s);
        SCOPED_TRACE(sheet.Name().toStdString());
        const uint32_t offset = U32(boundSheets[s]->data, 0);
        // Has to match the start of a record exactly; an offset into the middle of one finds
        // nothing.
        auto at = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.offset == offset; });
        ASSERT_NE(at, records.end()) << "BOUNDSHEET points between records";
        ASSERT_EQ(at->id, 0x0809);
        EXPECT_EQ(U16(at->data, 2), 0x0010) << "a worksheet substream";

        const auto expected = ExpectedCells(sheet, FileKind::Xls);
        // The first cell replaces these starting values. They mean nothing for a sheet without
        // cells, which is why the checks below test for empty first.
        uint32_t firstRow = UINT32_MAX, lastRow = 0, firstColumn = UINT32_MAX, lastColumn = 0;
        for (const ReadCell& c : expected) {
            firstRow = std::min(firstRow, c.row), lastRow = std::max(lastRow, c.row);
            firstColumn = std::min(firstColumn, c.column), lastColumn = std::max(lastColumn, c.column);
        }
        const bool empty = expected.empty();
        // Maps a row to its first column and the column after its last.
        std::map<uint32_t, std::pair<uint16_t, uint16_t>> rowRecords;
        std::vector<ReadCell> cells;
        for (++at; at != records.end() && at->id != 0x000A; ++at) {
            if (at->id == 0x0200) {
                EXPECT_EQ(U32(at->data, 0), empty ? 0 : firstRow);
                // The ends are one past the last used row and column: cells in rows 0 to 104 give
                // 0 and 105.
                EXPECT_EQ(U32(at->data, 4), empty ? 0 : lastRow + 1);
                EXPECT_EQ(U16(at->data, 8), empty ? 0 : firstColumn);
                EXPECT_EQ(U16(at->data, 10), empty ? 0 : lastColumn + 1);
            } else if (at->id == 0x0208) {
                rowRecords[U16(at->data, 0)] = {U16(at->data, 2), U16(at->data, 4)};
            } else if (at->id == 0x00FD || at->id == 0x0203 || at->id == 0x0205) {
                EXPECT_EQ(U16(at->data, 4), 15) << "cell XF";
                ReadCell cell;
                cell.row = U16(at->data, 0);
                cell.column = U16(at->data, 2);
                // The map is filled as the records go by, so this also checks the order: a ROW
                // record after its cells would come too late.
                EXPECT_TRUE(rowRecords.count(cell.row)) << "no ROW record before the cells of row " << cell.row;
                if (at->id == 0x00FD) {
                    ++labelCells;
                    cell.kind = 's';
                    const uint32_t isst = U32(at->data, 6);
                    // An index past the table leaves the text empty, and the comparison with the
                    // expected cells then shows the difference.
                    if (isst < strings.size()) cell.text = strings[isst].text;
                } else if (at->id == 0x0203) {
                    cell.kind = 'n';
                    // Keeps the raw eight bytes, so numbers are compared bit for bit, without
                    // rounding.
                    std::memcpy(&cell.numberBits, at->data.data() + 6, 8);
                } else {
                    // Byte 7 tells an error from a boolean, and byte 6 holds the value of either.
                    cell.kind = at->data[7] ? 'e' : 'b';
                    cell.value = static_cast<uint8_t>(at->data[6]);
                }
                cells.push_back(cell);
            }
        }
        ExpectSameCells(cells, expected);
        for (const ReadCell& c : expected) {
            ASSERT_TRUE(rowRecords.count(c.row));
            // The columns named by the ROW record must enclose the cell; a wider range passes too.
            EXPECT_LE(rowRecords[c.row].first, c.column);
            EXPECT_GT(rowRecords[c.row].second, c.column);
        }
    }
    EXPECT_EQ(references, labelCells) << "SST's total count of text cells";
}

INSTANTIATE_TEST_SUITE_P(Samples, BiffStreamTest, ::testing::ValuesIn(SampleWorkbooks()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- column widths -----------------------------------------------------------------------

TEST(BiffWriterTest, ColumnWidthsAreStoredAsExcelStoresThem)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("xlrd"));
    // Width in characters of '0' as Excel shows it; stored in 1/256 of a character with the
    // cell padding, the same value as the .xlsx writer stores (x 256), at most 255 x 256.
    const struct {
        const char* name;
        uint32_t column;
        double width;
        // The values fit 7 pixels a character plus 5 of padding: a width of 30 makes 215 pixels,
        // and 215 / 7 * 256 is cut to 7862. A width of 12.5 makes 92.5, rounded to 93 pixels,
        // which gives 3401.
        double stored;
    } widths[] = {
        {"HiddenAtZero", 0, 0, 0},
        {"Narrow", 1, 0.5, 219},
        {"One", 2, 1, 438},
        {"TwelveAndAHalf", 3, 12.5, 3401},
        {"Thirty", 4, 30, 7862},
        {"Widest", 5, 255, 65280},
        {"BeyondWidestIsClamped", 6, 300, 65280},
        {"RunOfEqualWidthsA", 10, 20, 5302},
        {"RunOfEqualWidthsB", 11, 20, 5302},
        {"RunOfEqualWidthsC", 12, 20, 5302},
        {"LastColumn", 255, 9, 2486},
    };
    WorkbookModel book;
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Widths"), kBiff8Limits);
    sheet.SetText(0, 0, QStringLiteral("x"));
    for (const auto& w : widths) sheet.SetColumnWidth(w.column, w.width);
    sheet.SetColumnWidth(300, 40);  // beyond the columns of an .xls: has no cell, is not stored
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("widths.xls"));
    WriteXlsWorkbook(book, path);
    const auto sheets = ReadWithPython("read_xls.py", path);
    ASSERT_EQ(sheets.size(), 1u);
    for (const auto& w : widths) {
        SCOPED_TRACE(w.name);
        // Asserted first, because at() below throws for a column that is not there.
        ASSERT_TRUE(sheets[0].widths.count(w.column));
        EXPECT_EQ(sheets[0].widths.at(w.column), w.stored);
    }
    // The loop proves that the listed columns are present; the count proves that no others are,
    // column 300 among them.
    EXPECT_EQ(sheets[0].widths.size(), std::size(widths)) << "columns without a width keep the default";
}

// ---- what an .xls cannot hold: the refusals are in kXlsWriterUnderTest ---------------------------

TEST(BiffWriterTest, EmptyTextBeyondTheLimitsIsNoCellAndDoesNotCount)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("xlrd"));
    WorkbookModel book;
    // The .xlsx limits let the sheet take column 400, which an .xls does not have.
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits);
    sheet.SetText(0, 0, QStringLiteral("TAG"));
    // The writer has to judge the sheet by its cells with content; going by the furthest column
    // ever set would refuse this book.
    sheet.SetText(0, 400, QString());
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("t.xls"));
    WriteXlsWorkbook(book, path);
    const auto sheets = ReadWithPython("read_xls.py", path);
    ASSERT_EQ(sheets.size(), 1u);
    ExpectSameCells(sheets[0].cells, ExpectedCells(sheet, FileKind::Xls));
}

}  // namespace
