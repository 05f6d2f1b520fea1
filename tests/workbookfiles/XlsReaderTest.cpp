/*
 * Checks the .xls reader against a workbook saved by LibreOffice and against record streams
 * assembled byte by byte. Tables of cases pair a function that builds a stream or a file with what
 * reading it must give: sheet names and cells for sound input, or a pattern for the error message
 * for refused input. The parameterized tests wrap the stream in a compound file in a temporary
 * folder and read it back by path. The sound streams serve a second time as raw material for the
 * damage test, which passes them straight to the stream reader. A new sound case is therefore also
 * damaged at random without further work.
 */
#include "support/BiffBuilder.h"
#include "support/CompoundFile.h"
#include "support/ShownCells.h"
#include "support/TempDir.h"

#include "SpreadsheetError.h"
#include "WorkbookFiles.h"
#include "XlsReader.h"
#include "XlsReaderStream.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace read_test_support;

namespace {

// The test data is found through the TFG_SOURCE_DIR environment variable. If it is not set, the
// path begins at /tests and the data files are not found.
QString DataFile(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("TFG_SOURCE_DIR")) + QStringLiteral("/tests/data/xls/") + name;
}

// Packs an integer into an RK value: the number sits above two flag bits, of which 0x02 marks an
// integer. 42 becomes 42 * 4 + 2 = 170. The cast comes before the shift so that a negative number
// shifts as plain bits; -7 gives 0xFFFFFFE6. Two high bits are lost, so the value must fit in 30
// signed bits.
uint32_t IntegerRk(int32_t value) { return static_cast<uint32_t>(value) << 2 | 0x02; }

// 1.5 as an RK: the top 32 bits of the double.
constexpr uint32_t kRkOneAndAHalf = 0x3FF80000;

// ---- A workbook saved by LibreOffice ------------------------------------------------------

TEST(XlsReaderFile, ReadsEveryValueOfAWorkbookSavedByAnOfficeSuite)
{
    const auto book = ReadXlsWorkbook(DataFile(QStringLiteral("values.xls")));
    // The chart sheet was saved as a worksheet holding a chart (an embedded chart substream).
    EXPECT_EQ(SheetNames(*book), QStringList({"Values", "Zweite Tabelle", "Diagramm", "Third"}));

    const Worksheet& values = book->Sheet(0);
    // The limits are those of the file format, while the used size follows the filled cells: row
    // 20 is the last with a value, and D1 alone brings the width to 4 columns.
    EXPECT_EQ(values.Limits().rows, 65536u);
    EXPECT_EQ(values.Limits().columns, 256u);
    EXPECT_EQ(values.UsedRows(), 20u);
    EXPECT_EQ(values.UsedColumns(), 4u);
    // Formula cells are compared with the result stored in the file. For B11 the expected value is
    // computed as 42 * 0.1 in doubles, since the product need not equal the literal 4.2. B16 and
    // C1 look alike on screen but differ here: one holds an empty text, the other nothing.
    ExpectCells(
        values,
        {
            {"A1", shown::Text("integer")},
            {"B1", shown::Number(42)},
            {"C1", kEmpty},
            {"D1", shown::Number(3.25)},
            {"B2", shown::Number(-7)},
            {"B3", shown::Number(0.1)},
            {"B4", shown::Number(1073741824)},
            {"B5", shown::Number(1.5e-300)},
            {"B6", shown::Text("Grüße café")},
            {"B7", shown::Text("€uro 日本")},
            {"B8", kTrue},
            {"B9", kFalse},
            {"B10", shown::Number(3)},                                  // =1+2
            {"B11", shown::Number(42 * 0.1)},                           // =B1*0.1
            {"B12", shown::Text("abcdef")},                             // ="abc"&"def": the STRING record
            {"B13", shown::Error(CellError::Div0)},                     // =1/0
            {"B14", shown::Error(CellError::NA)},                       // =NA()
            {"B15", kTrue},                                             // =1>0
            {"B16", shown::Text("")},                                   // ="": an empty text, not an empty cell
            {"B17", shown::Text(QStringLiteral("ab").repeated(5000))},  // a STRING record carried on by CONTINUE
            {"B18", shown::Text(QString(8990, u'x') + "END")},          // shared strings crossing CONTINUE records
            {"B19", shown::Text(QStringLiteral("日本").repeated(2500) + "END")},
            {"A20", shown::Text("afterlong")},
            {"B20", shown::Text("after")},
            {"E1", kEmpty},
        });
    ExpectCells(book->Sheet(1), {{"A1", shown::Text("second")}, {"C5", shown::Number(12.5)}, {"C4", kEmpty}});
    // The sheet that holds the chart counts as a worksheet, but the chart's own records must not
    // turn into cells.
    EXPECT_EQ(book->Sheet(2).UsedRows(), 0u);
    ExpectCells(book->Sheet(3), {{"B2", shown::Text("third")}});
}

// ---- Hand-made streams that are sound -------------------------------------------------------

struct SoundCase {
    // Also becomes the test's name through the instantiation below, so it has to be unique and
    // made of letters, digits or underscores.
    const char* name;
    // A function rather than the bytes, so that a stream is built when a test asks for it; the
    // damage test calls it again for a fresh copy.
    std::function<QByteArray()> stream;
    // The names of the sheets the reader must return, in order. Sheets it has to leave out are
    // simply not listed.
    QStringList sheets;
    std::vector<ExpectedCell> cells;  // of the first sheet
    // The name under which the stream is stored in the compound file. A case sets it only when the
    // name itself is being tested.
    const char* streamName = "Workbook";
};

// Builds a workbook with a single worksheet "S" around the given cell records. Extra records, such
// as a shared string table, go into the globals, which the reader passes before it comes to the
// sheet's cells.
QByteArray OneSheet(const QByteArray& records, const QByteArray& globals = {})
{
    BiffBuilder builder;
    builder.Global(globals);
    builder.Sheet(builder.AddSheet(QStringLiteral("S")), records);
    return builder.Build();
}

// Thirty characters that fit in one byte each, more than the 20 data bytes allowed per record
// below. The text therefore crosses a record boundary before its first character that needs two
// bytes.
const QString kMixedStart = QString(30, u'a');

std::vector<SoundCase> SoundCases()
{
    using namespace biff;
    std::vector<SoundCase> cases;
    // Flag 0x01 means that the stored number is a hundredfold: 1234 reads as 12.34 and 1.5 as
    // 0.015. The MulRk record starts at column index 2 of the second row and fills C2 to E2; the
    // empty neighbours B2 and F2 show that its range is neither shifted nor too wide.
    cases.push_back({"RkNumbers",
                     [] {
                         return OneSheet(Rk(0, 0, IntegerRk(42)) + Rk(0, 1, IntegerRk(-7)) +
                                         Rk(0, 2, IntegerRk(1234) | 0x01) + Rk(0, 3, kRkOneAndAHalf) +
                                         Rk(0, 4, kRkOneAndAHalf | 0x01) +
                                         MulRk(1, 2, {IntegerRk(1), IntegerRk(-2), kRkOneAndAHalf}));
                     },
                     {"S"},
                     {{"A1", shown::Number(42)},
                      {"B1", shown::Number(-7)},
                      {"C1", shown::Number(12.34)},
                      {"D1", shown::Number(1.5)},
                      {"E1", shown::Number(0.015)},
                      {"B2", kEmpty},
                      {"C2", shown::Number(1)},
                      {"D2", shown::Number(-2)},
                      {"E2", shown::Number(1.5)},
                      {"F2", kEmpty}}});
    // A large finite number such as -1e300 must pass unchanged, while infinities and NaN turn into
    // an error cell. D1 covers the same rule for a formula's stored result, which comes in by a
    // different record.
    cases.push_back({"NumbersThatExcelCannotHoldReadAsNumError",
                     [] {
                         return OneSheet(Number(0, 0, -1e300) + Number(0, 1, std::numeric_limits<double>::infinity()) +
                                         Number(0, 2, std::numeric_limits<double>::quiet_NaN()) +
                                         FormulaNumber(0, 3, -std::numeric_limits<double>::infinity()));
                     },
                     {"S"},
                     {{"A1", shown::Number(-1e300)},
                      {"B1", shown::Error(CellError::Num)},
                      {"C1", shown::Error(CellError::Num)},
                      {"D1", shown::Error(CellError::Num)}}});
    cases.push_back({"TruthValuesAndErrorConstants",
                     [] {
                         // The last argument tells an error from a truth value. It matters for
                         // code 0x00, which would be FALSE in one reading and is the Null error in
                         // the other.
                         QByteArray records = BoolErr(0, 0, 1, false) + BoolErr(0, 1, 0, false);
                         const uint8_t codes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};
                         // The index serves as the column, so the codes fill A2 to G2 in the order
                         // of the array.
                         for (uint16_t i = 0; i < 7; ++i) records += BoolErr(1, i, codes[i], true);
                         return OneSheet(records);
                     },
                     {"S"},
                     {{"A1", kTrue},
                      {"B1", kFalse},
                      {"A2", shown::Error(CellError::Null)},
                      {"B2", shown::Error(CellError::Div0)},
                      {"C2", shown::Error(CellError::Value)},
                      {"D2", shown::Error(CellError::Ref)},
                      {"E2", shown::Error(CellError::Name)},
                      {"F2", shown::Error(CellError::Num)},
                      {"G2", shown::Error(CellError::NA)}}});
    // These texts stand in the cell records themselves, without a shared string table. The empty
    // one must still give a text cell, not an empty cell.
    cases.push_back({"InlineLabels",
                     [] { return OneSheet(Label(0, 0, "Grüße café") + Label(0, 1, "€uro 日本") + Label(0, 2, "")); },
                     {"S"},
                     {{"A1", shown::Text("Grüße café")}, {"B1", shown::Text("€uro 日本")}, {"C1", shown::Text("")}}});
    // The third argument of FormulaSpecial selects the kind of result: 1 is a truth value, 2 an
    // error code, 3 an empty text, and 0 a text that a later STRING record supplies.
    cases.push_back({"FormulaResults",
                     [] {
                         // The text result's STRING record is carried on by a CONTINUE record that
                         // switches to two bytes per character; a shared formula record stands between.
                         const QByteArray text = Record(0x0207, BiffData().U16(6).U8(0).Latin1("abc")) +
                                                 Record(0x003C, BiffData().U8(1).Utf16("€fg"));
                         // The STRING record for G1 announces 6 characters but holds 3. The reader
                         // has to go on in the CONTINUE record, whose first byte states the
                         // character width anew, and join "abc" and "€fg". H1 shows the plain
                         // case, where the text directly follows its formula.
                         return OneSheet(FormulaNumber(0, 0, 3) + FormulaSpecial(0, 1, 1, 1) +
                                         FormulaSpecial(0, 2, 1, 0) + FormulaSpecial(0, 3, 2, 0x07) +
                                         FormulaSpecial(0, 4, 2, 0x2A) + FormulaSpecial(0, 5, 3) +
                                         FormulaSpecial(0, 6, 0) + Record(0x04BC, QByteArray(10, '\0')) + text +
                                         FormulaSpecial(0, 7, 0) + Record(0x0207, BiffData().UnicodeString("日本")));
                     },
                     {"S"},
                     {{"A1", shown::Number(3)},
                      {"B1", kTrue},
                      {"C1", kFalse},
                      {"D1", shown::Error(CellError::Div0)},
                      {"E1", shown::Error(CellError::NA)},
                      {"F1", shown::Text("")},
                      {"G1", shown::Text("abc€fg")},
                      {"H1", shown::Text("日本")}}});
    cases.push_back({"SharedStringsSplitOverContinueRecords",
                     [] {
                         // 20 data bytes per record: every string but the short ones crosses
                         // records, some several, and headers start fresh in CONTINUE records.
                         const std::vector<SstString> strings = {
                             {"Grüße café, Grüße café, Grüße café"},
                             {kMixedStart + "€uro 日本", false, true},
                             {"日本語のテキスト、日本語のテキスト", true, true},
                             {"rich text with runs and phonetic data", false, false, 3, 25},
                             {""},
                             {"x"},
                             {"last"},
                         };
                         QByteArray cells;
                         // Row i refers to string i, so a string whose end is misjudged shows up
                         // in its own row and in the rows after it. The short strings at the end
                         // reveal whether the reader is still in step after the long ones.
                         for (uint16_t i = 0; i < strings.size(); ++i) cells += LabelSst(i, 0, i);
                         return OneSheet(cells, SharedStringTable(strings, 20));
                     },
                     {"S"},
                     {{"A1", shown::Text("Grüße café, Grüße café, Grüße café")},
                      {"A2", shown::Text(kMixedStart + "€uro 日本")},
                      {"A3", shown::Text("日本語のテキスト、日本語のテキスト")},
                      {"A4", shown::Text("rich text with runs and phonetic data")},
                      {"A5", shown::Text("")},
                      {"A6", shown::Text("x")},
                      {"A7", shown::Text("last")}}});
    cases.push_back({"ATableThatClaimsMoreStringsThanItHolds",
                     [] {
                         // The header promises 10 strings and 2 follow. The table is accepted as
                         // it is, and index 1 finds the second string; an index past the strings
                         // really held is refused, as a case further down shows.
                         const QByteArray sst =
                             Record(0x00FC, BiffData().U32(10).U32(10).UnicodeString("one").UnicodeString("two"));
                         return OneSheet(LabelSst(0, 0, 1), sst);
                     },
                     {"S"},
                     {{"A1", shown::Text("two")}}});
    // A sheet can be ruled out in two places. Chart1 and Macro1 are given away by the type in
    // their sheet entry, but Dialog1 has the entry of an ordinary worksheet and shows its nature
    // only by bit 0x0010 in a record of its own substream.
    cases.push_back({"OnlyWorksheetsBecomeSheetsHiddenOnesIncluded",
                     [] {
                         BiffBuilder builder;
                         builder.Sheet(builder.AddSheet("First"), Number(0, 0, 1));
                         builder.Sheet(builder.AddSheet("Chart1", 2), Record(0x1001, QByteArray(2, '\0')));
                         builder.Sheet(builder.AddSheet("Macro1", 1), Number(0, 0, 2));
                         builder.Sheet(builder.AddSheet("Dialog1"),
                                       Record(0x0081, BiffData().U16(0x04D1)) + Number(0, 0, 3));
                         builder.Sheet(builder.AddSheet("Hidden", 0, 1), Number(0, 0, 4));
                         // Carries the same record as Dialog1 without the deciding bit, 0x04C1
                         // instead of 0x04D1, so the mere presence of the record must not exclude
                         // a sheet.
                         builder.Sheet(builder.AddSheet("Normal"), Record(0x0081, BiffData().U16(0x04C1)));
                         return builder.Build();
                     },
                     {"First", "Hidden", "Normal"},
                     {{"A1", shown::Number(1)}}});
    cases.push_back({"ASubstreamEmbeddedInASheetIsNotRead",
                     [] {
                         // The embedded part itself embeds another one. The first Eof closes just
                         // the inner one, so the 98 at G7 is still to be skipped, and reading
                         // resumes after the second Eof with A2. A reader that stopped skipping at
                         // the first Eof would pick up G7 and end the sheet early.
                         return OneSheet(Number(0, 0, 1) + Bof(0x0600, 0x0020) + Number(5, 5, 99) +
                                         Bof(0x0600, 0x0020) + Eof() + Number(6, 6, 98) + Eof() + Number(1, 0, 2));
                     },
                     {"S"},
                     {{"A1", shown::Number(1)}, {"A2", shown::Number(2)}, {"F6", kEmpty}, {"G7", kEmpty}}});
    cases.push_back({"RecordsInAnyOrderTheLaterOneWins",
                     [] {
                         // The bottom right cell of the sheet comes first, so storage cannot rely
                         // on rising rows. A6 is written as 1 and then as 3, and A3 changes from a
                         // number to a text; in both the later record counts.
                         return OneSheet(Number(65535, 255, 9) + Number(5, 0, 1) + Number(0, 0, 2) + Number(5, 0, 3) +
                                         Number(2, 0, 4) + Label(1, 0, "x") + Label(2, 0, "y"));
                     },
                     {"S"},
                     {{"A6", shown::Number(3)},
                      {"A1", shown::Number(2)},
                      {"A2", shown::Text("x")},
                      {"A3", shown::Text("y")},
                      {"IV65536", shown::Number(9)}}});
    cases.push_back({"BlankCellsStayEmptyAndLargeDimensionsAllocateNothing",
                     [] {
                         // The dimensions claim the whole sheet although one number follows. Blank
                         // records, the single one at A1 and the one that spans A2 and B2, carry
                         // formatting and must leave their cells empty.
                         return OneSheet(Dimensions(65536, 256) + Blank(0, 0) +
                                         Record(0x00BE, BiffData().U16(1).U16(0).U16(15).U16(15).U16(1)) +
                                         Number(3, 2, 7));
                     },
                     {"S"},
                     {{"A1", kEmpty}, {"A2", kEmpty}, {"B2", kEmpty}, {"C4", shown::Number(7)}}});
    cases.push_back({"TheStreamNameInAnyCase",
                     [] { return OneSheet(Number(0, 0, 5)); },
                     {"S"},
                     {{"A1", shown::Number(5)}},
                     "WORKBOOK"});
    // A workbook whose only sheet is a chart is sound and yields no sheets. Its list of cells is
    // empty, which keeps the test from asking for a first sheet.
    cases.push_back({"NoWorksheetsAtAll",
                     [] {
                         BiffBuilder builder;
                         builder.AddSheet("Chart1", 2);
                         return builder.Build();
                     },
                     {},
                     {}});
    return cases;
}

void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class XlsReaderSound : public ::testing::TestWithParam<SoundCase> {};

// Takes the full way through a file on disk, so the lookup of the stream by its name is tested
// along with the records.
TEST_P(XlsReaderSound, ReadsTheValues)
{
    const SoundCase& c = GetParam();
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("book.xls"));
    WriteCompoundFile(path, c.stream(), c.streamName);
    const auto book = ReadXlsWorkbook(path);
    // An assertion that stops the test, because the next line asks for the first sheet and needs
    // it to be there.
    ASSERT_EQ(SheetNames(*book), c.sheets);
    if (!c.cells.empty()) ExpectCells(book->Sheet(0), c.cells);
}

INSTANTIATE_TEST_SUITE_P(Streams, XlsReaderSound, ::testing::ValuesIn(SoundCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XlsReaderSheet, LargeDimensionsWithFewCellsKeepTheSheetSmall)
{
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("book.xls"));
    // The number at row index 3 and column index 2 must give 4 used rows and 3 used columns,
    // whatever the dimensions record claims.
    WriteCompoundFile(path, OneSheet(biff::Dimensions(65536, 256) + biff::Number(3, 2, 7)));
    const auto book = ReadXlsWorkbook(path);
    EXPECT_EQ(book->Sheet(0).UsedRows(), 4u);
    EXPECT_EQ(book->Sheet(0).UsedColumns(), 3u);
}

// ---- Streams and files that are refused -----------------------------------------------------

struct RefusedCase {
    const char* name;
    std::function<QByteArray()> stream;
    // Must match the whole rest of the message, so literal dots and parentheses have to be
    // escaped.
    QString reason;  // a regular expression for what follows the path
};

// Holds two strings, so 0 and 1 are valid indexes and 2 is the first one out of range.
QByteArray TwoStringTable() { return biff::SharedStringTable({{"one"}, {"two"}}); }

std::vector<RefusedCase> RefusedStreams()
{
    using namespace biff;
    // The frame shared by the messages about damage; arg() puts the detail in place of %1. Offsets
    // that depend on the builder's layout are matched as \d+, while those fixed by the case are
    // spelled out.
    const QString damaged = QStringLiteral("the workbook stream is damaged \\(%1\\)");
    const auto noSheetEof = [] {
        BiffBuilder builder;
        builder.Sheet(builder.AddSheet("S"), Number(0, 0, 1)).OmitSheetEof(0);
        return builder.Build();
    };
    return {
        {"Encrypted", [] { return OneSheet(Number(0, 0, 1), Record(0x002F, QByteArray(54, '\x01'))); },
         "the file is encrypted"},
        {"Excel95Stream", [] { return BiffBuilder(0x0500).Build(); },
         "it is an Excel 5\\.0/95 workbook; only Excel 97-2003 workbooks can be read"},
        {"Excel4Stream", [] { return Record(0x0409, BiffData().U16(0).U16(0x0010).U16(0)); },
         "not an Excel 97-2003 workbook"},
        {"TextAsTheStream", [] { return QByteArray("Tag name;Value\r\nA;1\r\n"); }, "not an Excel 97-2003 workbook"},
        {"EmptyStream", [] { return QByteArray(); }, "the workbook stream is empty"},
        {"SheetFirst", [] { return Bof(0x0600, 0x0010) + Eof(); },
         damaged.arg("record 0x0809 at offset 0 does not begin the workbook globals")},
        {"CutInsideARecord",
         [] {
             // The cut keeps the sheet's BOF record of 20 bytes, the first number record of 18 and
             // 10 bytes of the second. That leaves a complete 4-byte header which announces 14
             // data bytes, of which 6 are there, so the record is reported as truncated and not
             // its header.
             BiffBuilder builder;
             builder.Sheet(builder.AddSheet("S"), Number(0, 0, 1) + Number(1, 0, 2));
             return builder.Build().left(builder.OffsetOf(0) + 20 + 18 + 10);
         },
         damaged.arg("record 0x0203 at offset \\d+ is truncated")},
        {"CutInsideARecordHeader", [] { return OneSheet(Number(0, 0, 1)).chopped(2); },
         damaged.arg("the record header at offset \\d+ is truncated")},
        {"GlobalsWithoutEof", [] { return BiffBuilder().OmitGlobalsEof().Global(TwoStringTable()).Build(); },
         damaged.arg("the EOF record of the workbook globals is missing")},
        {"SheetWithoutEof", noSheetEof, damaged.arg("the EOF record of sheet \"S\" is missing")},
        {"SheetInsideTheGlobals",
         [] {
             // Without the EOF of the globals the sheet's BOF is met while the globals are still
             // being read. The reader has to object there and must not take the sheet's records
             // for global ones.
             BiffBuilder builder;
             builder.OmitGlobalsEof().Sheet(builder.AddSheet("S"), Number(0, 0, 1));
             return builder.Build();
         },
         damaged.arg("record 0x0809 at offset \\d+ begins a sheet inside the workbook globals")},
        {"SharedStringIndexOutOfRange", [] { return OneSheet(LabelSst(0, 0, 2), TwoStringTable()); },
         damaged.arg("record 0x00FD at offset \\d+ refers to shared string 2, but the table holds 2")},
        {"SharedStringWithoutTable", [] { return OneSheet(LabelSst(0, 0, 0)); },
         damaged.arg("record 0x00FD at offset \\d+ refers to shared string 0, but the table holds 0")},
        {"SecondSharedStringTable", [] { return OneSheet(LabelSst(0, 0, 0), TwoStringTable() + TwoStringTable()); },
         damaged.arg("record 0x00FC at offset \\d+ is a second shared string table")},
        {"SharedStringLongerThanTheTable",
         [] { return OneSheet({}, Record(0x00FC, BiffData().U32(1).U32(1).U16(50).U8(0).Latin1("only ten c"))); },
         damaged.arg("record 0x00FC at offset \\d+ is truncated")},
        {"CharactersMissingFromTheContinueRecord",
         [] {
             // The string announces 8 characters, but the two records hold 4 and 2. Carrying on in
             // a CONTINUE record must not hide that 2 are lacking.
             return OneSheet({}, Record(0x00FC, BiffData().U32(1).U32(1).U16(8).U8(0).Latin1("four")) +
                                     Record(0x003C, BiffData().U8(0).Latin1("xy")));
         },
         damaged.arg("record 0x00FC at offset \\d+ is truncated")},
        {"PhoneticDataPastTheTable",
         [] {
             // The phonetic data claims the largest 32-bit length. Added to a position in 32 bits
             // it would wrap around and seem to fit, so the comparison has to be made against the
             // bytes that remain.
             return OneSheet({}, Record(0x00FC, BiffData().U32(1).U32(1).U16(1).U8(0x04).U32(0xFFFFFFFF).Latin1("a")));
         },
         damaged.arg("record 0x00FC at offset \\d+ is truncated")},
        {"TwoByteCharacterSplitBetweenRecords",
         [] {
             // The first character, 0x65E5, is whole. Of the second, 0x672C, the low byte 0x2C
             // ends one record and the high byte 0x67 follows the width byte of the next. The two
             // bytes at the end ensure that the split is the fault reported, not a lack of data.
             return OneSheet({}, Record(0x00FC, BiffData().U32(1).U32(1).U16(2).U8(1).U16(0x65E5).U8(0x2C)) +
                                     Record(0x003C, BiffData().U8(1).U8(0x67).U16(0)));
         },
         damaged.arg("record 0x00FC at offset \\d+ splits a two-byte character")},
        {"SheetNameLongerThanItsRecord",
         [] {
             // The sheet entry gives its name a length of 40 characters and holds 3, so reading
             // the name would run past the record.
             return BiffBuilder()
                 .Global(Record(0x0085, BiffData().U32(100).U8(0).U8(0).U8(40).U8(0).Latin1("abc")))
                 .Build();
         },
         damaged.arg("record 0x0085 at offset \\d+ is truncated")},
        {"ColumnBeyondTheSheet", [] { return OneSheet(Number(0, 256, 1)); },
         damaged.arg("record 0x0203 at offset \\d+ addresses column 257, beyond the 256 columns of a sheet")},
        {"MulRkColumnsBeyondTheSheet",
         [] {
             // The first value sits at index 255, the last valid column, and the second one falls
             // outside. Messages count columns from one, hence 257 for index 256.
             return OneSheet(MulRk(0, 255, {IntegerRk(1), IntegerRk(2)}));
         },
         damaged.arg("record 0x00BD at offset \\d+ addresses column 257, beyond the 256 columns of a sheet")},
        {"MulRkWithAWrongColumnRange",
         [] { return OneSheet(Record(0x00BD, BiffData().U16(0).U16(0).U16(15).U32(IntegerRk(1)).U16(5))); },
         damaged.arg("record 0x00BD at offset \\d+ does not match its column range")},
        {"UnknownErrorCode", [] { return OneSheet(BoolErr(0, 0, 0x99, true)); },
         damaged.arg("record 0x0205 at offset \\d+ holds the unknown error code 0x99")},
        {"BoolErrNeitherValueNorError",
         [] { return OneSheet(Record(0x0205, BiffData().U16(0).U16(0).U16(15).U8(1).U8(2))); },
         damaged.arg("record 0x0205 at offset \\d+ is neither a truth value nor an error")},
        {"FormulaTextWithoutStringRecord", [] { return OneSheet(FormulaSpecial(0, 0, 0) + Number(1, 0, 1)); },
         damaged.arg("record 0x0006 at offset \\d+ has a text result, but no STRING record follows it")},
        {"FormulaTextAtTheSheetsEnd", [] { return OneSheet(FormulaSpecial(0, 0, 0)); },
         damaged.arg("record 0x0006 at offset \\d+ has a text result, but no STRING record follows it")},
        {"FormulaResultOfUnknownType", [] { return OneSheet(FormulaSpecial(0, 0, 7)); },
         damaged.arg("record 0x0006 at offset \\d+ holds a result of unknown type")},
        {"FormulaErrorCodeUnknown", [] { return OneSheet(FormulaSpecial(0, 0, 2, 0x08)); },
         damaged.arg("record 0x0006 at offset \\d+ holds the unknown error code 0x08")},
        {"DimensionsBeyondTheSheet", [] { return OneSheet(Dimensions(70000, 10)); },
         damaged.arg("record 0x0200 at offset \\d+ gives dimensions beyond 65,536 rows and 256 columns")},
        {"SheetOffsetBeyondTheStream",
         [] {
             BiffBuilder builder;
             // Overrides the offset that the builder entered for the sheet, leaving the records
             // themselves sound. The cases that follow use the same means to aim a sheet entry at
             // a wrong place.
             builder.Sheet(builder.AddSheet("S"), Number(0, 0, 1)).SheetOffset(0, 1000000);
             return builder.Build();
         },
         damaged.arg("sheet \"S\" starts at offset 1000000, beyond the end of the stream")},
        {"SheetOffsetInsideTheGlobals",
         [] {
             BiffBuilder builder;
             // Offset 0 is the BOF of the globals, a part that has already been read when the
             // sheet's turn comes.
             builder.Sheet(builder.AddSheet("S"), Number(0, 0, 1)).SheetOffset(0, 0);
             return builder.Build();
         },
         damaged.arg("sheet \"S\" starts at offset 0, inside another part of the stream")},
        {"SheetOffsetNotAtABof",
         [] {
             BiffBuilder builder;
             builder.Sheet(builder.AddSheet("S"), Number(0, 0, 1));
             // Twenty bytes on, just past the sheet's BOF, stands the first number record: a valid
             // record, but not one that can begin a sheet.
             builder.SheetOffset(0, builder.OffsetOf(0) + 20);
             return builder.Build();
         },
         damaged.arg("sheet \"S\" does not start with a BOF record at offset \\d+")},
        {"TwoSheetsAtOneOffset",
         [] {
             BiffBuilder builder;
             builder.Sheet(builder.AddSheet("A"), Number(0, 0, 1));
             builder.Sheet(builder.AddSheet("B"), Number(0, 0, 2));
             // Both entries now lead to the records of A. A is read first and is fine, so the
             // complaint names B.
             builder.SheetOffset(1, builder.OffsetOf(0));
             return builder.Build();
         },
         damaged.arg("sheet \"B\" starts at offset \\d+, inside another part of the stream")},
        {"WorksheetPointingAtAChart",
         [] {
             BiffBuilder builder;
             builder.AddSheet("W");
             builder.AddSheet("C", 2);
             // Offset and BOF are both valid here; what is wrong is that the entry promises a
             // worksheet and the BOF there begins a chart.
             builder.SheetOffset(0, builder.OffsetOf(1));
             return builder.Build();
         },
         damaged.arg("record 0x0809 at offset \\d+ does not begin sheet \"W\" as a BIFF8 worksheet")},
    };
}

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class XlsReaderRefusedStream : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(XlsReaderRefusedStream, NamesThePathAndTheReason)
{
    const RefusedCase& c = GetParam();
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("bad.xls"));
    WriteCompoundFile(path, c.stream());
    // Goes through ReadWorkbook, not the .xls reader itself, because the expected message starts
    // with the path that was to be opened.
    const QString message = Message([&] { ReadWorkbook(path); });
    // The path is escaped because a dot or another special character in it would act as a pattern.
    // Anchoring demands that the entire message match, so additional text at either end fails the
    // test.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral("Cannot open \"%1\": ").arg(path)) + c.reason));
    EXPECT_TRUE(expected.match(message).hasMatch()) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Streams, XlsReaderRefusedStream, ::testing::ValuesIn(RefusedStreams()),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound one-stream compound file whose root directory entry also links to the workbook
// stream's entry as its left (0x44) or right (0x48) sibling.
QString RootEntryWithSibling(const TempDir& dir, int linkOffset)
{
    const QString path = dir.Path(QStringLiteral("sibling-%1.xls").arg(linkOffset));
    WriteCompoundFile(path, BiffBuilder().Build());
    QByteArray bytes = TempDir::Read(path);
    // The header stores at 0x30 the number of the sector where the directory starts. The header
    // fills the first 512 bytes, so sector n begins at 512 + n * 512.
    const auto directorySector = qFromLittleEndian<quint32>(bytes.constData() + 0x30);
    // The root is the first directory entry, so the link offset counts from the start of the
    // sector. With the directory in sector 1, the left link lies at 1024 + 0x44 = 1092. The value
    // written, 1, is the number of the entry after the root, the workbook stream's.
    qToLittleEndian<quint32>(1, bytes.data() + 512 + directorySector * 512 + linkOffset);
    return dir.Write(QStringLiteral("sibling-%1.xls").arg(linkOffset), bytes);
}

// Files that the entry, ReadWorkbook, hands to this reader (it names the file in the message);
// what it refuses before choosing a reader, an empty file or one that holds no compound file,
// is WorkbookFileKindTest's.
struct RefusedFile {
    const char* name;
    // Gets the folder of the running test, so what it creates there lasts until the message has
    // been checked. It may also return a path outside that folder, as the encrypted data file
    // does.
    std::function<QString(const TempDir&)> make;  // returns the path
    QString reason;                               // a regular expression
};

std::vector<RefusedFile> RefusedFiles()
{
    return {
        {"MissingFile", [](const TempDir& dir) { return dir.Path("no such folder/book.xls"); }, kMissingFolderText},
        {"Folder",
         [](const TempDir& dir) {
             QDir().mkdir(dir.Path("folder.xls"));
             return dir.Path("folder.xls");
         },
         "it is a folder, not a file"},
        {"EncryptedBySavingWithAPassword", [](const TempDir&) { return DataFile("encrypted.xls"); },
         "the file is encrypted"},
        {"TruncatedCompoundFile",
         [](const TempDir& dir) { return dir.Write("cut.xls", TempDir::Read(DataFile("values.xls")).left(3000)); },
         "the file is damaged \\(.+\\)"},
        {"CompoundFileWithoutWorkbook",
         [](const TempDir& dir) {
             // The container is sound and holds a stream, but under a name that is not a
             // workbook's. The refusal must come from the lookup by name, before the bytes are
             // looked at.
             WriteCompoundFile(dir.Path("other.xls"), QByteArray(100, 'x'), "WordDocument");
             return dir.Path("other.xls");
         },
         "not an Excel 97-2003 workbook \\(the file holds no workbook stream\\)"},
        {"Excel95Book",
         [](const TempDir& dir) {
             // The older format differs in two ways, the stream's name "Book" and the version in
             // its records. The file must get the message about its version and not the one about
             // a file without a workbook stream.
             WriteCompoundFile(dir.Path("old.xls"), BiffBuilder(0x0500).Build(), "Book");
             return dir.Path("old.xls");
         },
         "it is an Excel 5\\.0/95 workbook; only Excel 97-2003 workbooks can be read"},
        {"RootEntryWithLeftSibling", [](const TempDir& dir) { return RootEntryWithSibling(dir, 0x44); },
         "the file is damaged \\(its root directory entry has siblings\\)"},
        {"RootEntryWithRightSibling", [](const TempDir& dir) { return RootEntryWithSibling(dir, 0x48); },
         "the file is damaged \\(its root directory entry has siblings\\)"},
    };
}

void PrintTo(const RefusedFile& c, std::ostream* out) { *out << c.name; }

class XlsReaderRefusedFile : public ::testing::TestWithParam<RefusedFile> {};

// Works like the stream test above, except that the case makes the whole file, or just a path, by
// itself.
TEST_P(XlsReaderRefusedFile, NamesThePathAndTheReason)
{
    const RefusedFile& c = GetParam();
    TempDir dir;
    const QString path = c.make(dir);
    const QString message = Message([&] { ReadWorkbook(path); });
    const QRegularExpression expected(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral("Cannot open \"%1\": ").arg(path)) + c.reason));
    EXPECT_TRUE(expected.match(message).hasMatch()) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, XlsReaderRefusedFile, ::testing::ValuesIn(RefusedFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Damaged copies of sound streams --------------------------------------------------------

// Every damaged copy is either read or refused with BiffDamage or BiffUnsupported; nothing else
// escapes, and (under the sanitizers) nothing reads outside the stream.
TEST(XlsReaderDamage, RandomlyDamagedStreamsAreReadOrRefusedCleanly)
{
    // The office suite's stream is taken out of its container first, since the damage is meant for
    // the records and not for the compound file around them.
    std::vector<QByteArray> sound = {ReadCompoundStream(DataFile(QStringLiteral("values.xls")))};
    for (const SoundCase& c : SoundCases()) sound.push_back(c.stream());
    // A fixed seed makes the damage repeatable: with the same standard library a failing round
    // comes back on the next run.
    std::mt19937 random(20240229);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray stream = sound[round % sound.size()];
        // Positions run from 0 to the last byte, which requires a stream that is not empty; the
        // sound streams hold at least the globals.
        std::uniform_int_distribution<int> position(0, static_cast<int>(stream.size()) - 1);
        if (round % 10 == 0) {
            // One round in ten cuts the stream. The new length is below the old one and may be 0,
            // so the empty stream is among the inputs too.
            stream.truncate(position(random));
        } else {
            // The other rounds overwrite one to four bytes; round 7, for instance, overwrites 1 +
            // 3 = 4. A position can come up twice, and a byte may get the value it already had, so
            // a copy can remain sound.
            const int changes = 1 + round % 4;
            for (int i = 0; i < changes && !stream.isEmpty(); ++i)
                stream[position(random)] = static_cast<char>(random() & 0xFF);
        }
        try {
            // The result is ignored, as a damaged copy may still be readable. An exception of
            // another type is not caught here and makes the test fail.
            ReadXlsWorkbookStream(stream);
        } catch (const BiffDamage&) {
            ++refused;
        } catch (const BiffUnsupported&) {
            ++refused;
        }
    }
    // Guards the test itself: if not one copy were refused, the damage would not be reaching the
    // reader's checks.
    EXPECT_GT(refused, 0);
}

}  // namespace
