// The comma-separated text reader: every field kept as text exactly as written.

#include "support/CellDump.h"
#include "support/TempDir.h"

#include "workbook/SpreadsheetError.h"
#include "workbookfiles/CsvReader.h"
#include "workbookfiles/WorkbookFiles.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace read_test_support;

namespace {

// The cells "A1=text", every one a text, as DumpCells shows them.
QStringList TextCells(const QStringList& cells)
{
    QStringList shown;
    for (const QString& cell : cells) {
        const qsizetype is = cell.indexOf(QLatin1Char('='));
        shown << cell.left(is) + QLatin1Char(' ') + shown::Text(cell.mid(is + 1));
    }
    return shown;
}

struct CsvCase {
    const char* name;
    QByteArray bytes;
    QStringList cells;
};

std::vector<CsvCase> CsvCases()
{
    return {
        {"NumbersDatesAndFormulasStayText",
         "0012,1.50,2024-02-29,=1+2,-0,1e3\r\n",
         {"A1=0012", "B1=1.50", "C1=2024-02-29", "D1==1+2", "E1=-0", "F1=1e3"}},
        {"QuotedFieldsWithCommasAndDoubledQuotes", "\"a,b\",\"say \"\"hi\"\"\",\"\"\r\n", {"A1=a,b", "B1=say \"hi\""}},
        {"LineBreaksInsideQuotes",
         "\"one\r\ntwo\",\"three\nfour\",\"five\rsix\"\r\nnext\r\n",
         {"A1=one\r\ntwo", "B1=three\nfour", "C1=five\rsix", "A2=next"}},
        // A field like the one before it shares its text: one that only starts alike, differs in
        // case, goes on with a quote, or follows a quoted field must still read as itself, and a
        // repeat ends at a comma, at either line break and at the end of the text.
        {"RepeatedFieldsOfARow",
         "PV,PV,PVX,PV,\"PV\",PV,P,PV,PV\"x,PV\r\nPV,pv,pv\nPV\rPV",
         {"A1=PV", "B1=PV", "C1=PVX", "D1=PV", "E1=PV", "F1=PV", "G1=P", "H1=PV", "I1=PV\"x", "J1=PV", "A2=PV", "B2=pv",
          "C2=pv", "A3=PV", "A4=PV"}},
        // Fields of up to 7 characters and their comma are compared as one 8-byte word: a field
        // that differs only in its last character, or one character longer, must still differ.
        {"RepeatedFieldsOfOneToEightCharacters",
         "A,A,A,ABCDEFG,ABCDEFG,ABCDEFG,ABCDEFGH,ABCDEFGH,ABCDEFG,ABCDEFGX,ABCDEFG,1234567,1234568,x\r\n",
         {"A1=A", "B1=A", "C1=A", "D1=ABCDEFG", "E1=ABCDEFG", "F1=ABCDEFG", "G1=ABCDEFGH", "H1=ABCDEFGH", "I1=ABCDEFG",
          "J1=ABCDEFGX", "K1=ABCDEFG", "L1=1234567", "M1=1234568", "N1=x"}},
        {"LineEndingsCrLfLfAndALoneCr", "a\r\nb\nc\rd", {"A1=a", "A2=b", "A3=c", "A4=d"}},
        {"EmptyFieldsAreEmptyCells", ",b,,d,\r\n,,\r\n\r\ne\r\n", {"B1=b", "D1=d", "A4=e"}},
        {"EmptyLastFieldAndMissingFinalLineBreak", "a,b,\r\nc,d", {"A1=a", "B1=b", "A2=c", "B2=d"}},
        {"SpacesKept", " a , \"b\" ,c \r\n", {"A1= a ", "B1= \"b\" ", "C1=c "}},
        {"TextAfterAClosingQuoteIsKept", "\"ab\"cd,e\r\n", {"A1=abcd", "B1=e"}},
        {"AnUnclosedQuoteTakesTheRest", "a,\"b,c\r\nd", {"A1=a", "B1=b,c\r\nd"}},
        {"EightBitBytesAreWindows1252",
         "caf\xE9,\x80uro,\x81\r\n",
         {"A1=café", "B1=€uro", QStringLiteral("C1=\u0081")}},
        {"Utf8AfterAByteOrderMark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9,\xE2\x82\xACuro\r\n",
         {"A1=café", "B1=€uro"}},
        {"AByteOrderMarkAlone", "\xEF\xBB\xBF", {}},
        {"OnlyALineBreak", "\r\n", {}},
    };
}

void PrintTo(const CsvCase& c, std::ostream* out) { *out << c.name; }

class CsvReaderCase : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReaderCase, KeepsEveryFieldAsWritten)
{
    const CsvCase& c = GetParam();
    TempDir dir;
    const auto book = ReadCsvWorkbook(dir.Write(QStringLiteral("TAG.csv"), c.bytes));
    ASSERT_EQ(book->SheetCount(), 1u);
    EXPECT_EQ(DumpCells(book->Sheet(0)), TextCells(c.cells));
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvReaderCase, ::testing::ValuesIn(CsvCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Plain ASCII is split as the bytes stand, anything else once decoded: behind a byte order mark,
// every plain ASCII case takes the other way and must read the same.
std::vector<CsvCase> AsciiCasesBehindAByteOrderMark()
{
    std::vector<CsvCase> cases;
    for (CsvCase c : CsvCases()) {
        if (std::any_of(c.bytes.begin(), c.bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; }))
            continue;
        c.bytes.prepend("\xEF\xBB\xBF");
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Decoded, CsvReaderCase, ::testing::ValuesIn(AsciiCasesBehindAByteOrderMark()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReader, TheSheetIsNamedAfterTheFile)
{
    const struct {
        QString file, sheet;
    } cases[] = {
        {"TAG.csv", "TAG"},
        {"plant.tags.2024.csv", "plant.tags.2024"},
        {"no extension", "no extension"},
        {"A name longer than thirty-one characters.csv", "A name longer than thirty-one c"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto book = ReadCsvWorkbook(dir.Write(c.file, "x"));
        EXPECT_EQ(book->Sheet(0).Name(), c.sheet) << c.file.toStdString();
    }
}

// Through the entry, ReadWorkbook, which names the file before the reader's reason.
QString OpenMessage(const QString& path)
{
    try {
        ReadWorkbook(path);
    } catch (const SpreadsheetError& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

TEST(CsvReader, RefusesWhatGoesBeyondASheet)
{
    TempDir dir;
    const QString wide = dir.Write(QStringLiteral("wide.csv"), "a\r\n" + QByteArray(16384, ',') + "x\r\n");
    EXPECT_EQ(OpenMessage(wide),
              QStringLiteral("Cannot open \"%1\": line 2 holds more than the 16,384 columns of a sheet").arg(wide));
    const QString widest = dir.Write(QStringLiteral("widest.csv"), QByteArray(16383, ',') + "x\r\n");
    EXPECT_EQ(ReadCsvWorkbook(widest)->Sheet(0).UsedColumns(), 16384u);
    // One field repeated along the row, to the last column and one beyond.
    QByteArray repeated = "TAG";
    for (int i = 1; i < 16384; ++i) repeated += ",PV";
    const QString fullRow = dir.Write(QStringLiteral("full row.csv"), repeated + "\r\n" + repeated);
    const auto full = ReadCsvWorkbook(fullRow);
    EXPECT_EQ(full->Sheet(0).UsedColumns(), 16384u);
    EXPECT_EQ(full->Sheet(0).TextOf(full->Sheet(0).At(1, 16383)), QStringLiteral("PV"));
    const QString pastRow = dir.Write(QStringLiteral("past row.csv"), repeated + ",PV,\r\n");
    EXPECT_EQ(OpenMessage(pastRow),
              QStringLiteral("Cannot open \"%1\": line 1 holds more than the 16,384 columns of a sheet").arg(pastRow));

    const QString tall = dir.Write(QStringLiteral("tall.csv"), QByteArray(1048576, '\n') + "x");
    EXPECT_EQ(OpenMessage(tall),
              QStringLiteral("Cannot open \"%1\": it holds more than the 1,048,576 rows of a sheet").arg(tall));
    const QString tallest = dir.Write(QStringLiteral("tallest.csv"), QByteArray(1048575, '\n') + "x");
    EXPECT_EQ(ReadCsvWorkbook(tallest)->Sheet(0).UsedRows(), 1048576u);
}

// The encoding of a file: UTF-8 after a byte order mark or when every byte sequence is valid
// UTF-8, else Windows-1252 for the whole file.
struct EncodingCase {
    const char* name;
    QByteArray bytes;
    QString a1;
};

std::vector<EncodingCase> EncodingCases()
{
    return {
        {"PlainAscii", "deg C", QStringLiteral("deg C")},
        {"Utf8WithoutAMark",
         "\xC2\xB0"
         "C",
         QStringLiteral("\u00B0C")},
        {"Utf8ThreeBytes", "\xE2\x82\xAC", QStringLiteral("\u20AC")},
        {"Utf8FourBytes", "\xF0\x9F\x98\x80", QStringLiteral("\U0001F600")},
        {"Windows1252", "caf\xE9", QStringLiteral("caf\u00E9")},
        {"ValidUtf8ThenOneInvalidByteMakesTheWholeFileWindows1252", "\xC2\xB0\n\xE9", QStringLiteral("\u00C2\u00B0")},
        {"OverlongFormIsNotUtf8", "\xC0\xAF", QStringLiteral("\u00C0\u00AF")},
        {"EncodedSurrogateIsNotUtf8", "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u20AC")},
        {"BeyondTheLastCodePointIsNotUtf8", "\xF4\x90\x80\x80", QStringLiteral("\u00F4\u0090\u20AC\u20AC")},
        {"SequenceCutAtTheEndIsNotUtf8", "ab\xC3", QStringLiteral("ab\u00C3")},
        {"AMarkStillMeansUtf8",
         "\xEF\xBB\xBF"
         "caf\xE9",
         QStringLiteral("caf\uFFFD")},
    };
}

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class CsvEncodingCase : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(CsvEncodingCase, ReadsTheTextInItsEncoding)
{
    const EncodingCase& c = GetParam();
    const auto book = ReadCsvWorkbook(c.bytes, QStringLiteral("TAG.csv"));
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.TextOf(sheet.At(0, 0)).toString(), c.a1);
}

INSTANTIATE_TEST_SUITE_P(Encodings, CsvEncodingCase, ::testing::ValuesIn(EncodingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
