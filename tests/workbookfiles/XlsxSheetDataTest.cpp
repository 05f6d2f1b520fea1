// The quick scanner of a worksheet's rows and cells: which parts it takes, and that a workbook
// reads exactly the same through it as through the general XML reader alone, whether the
// scanner takes the part, leaves it to the general reader, or the part is refused.

#include "support/ShownCells.h"
#include "support/TempDir.h"
#include "support/ZipArchive.h"

#include "workbook/CellAddress.h"
#include "workbookfiles/XlsxReader.h"
#include "workbookfiles/XlsxSheetData.h"

#include <gtest/gtest.h>
#include <QBuffer>

using namespace read_test_support;

namespace {

const QByteArray kSharedStrings = "<si><t>zero</t></si><si><t>one</t></si><si><t>two</t></si>";
const QByteArray kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<dimension ref=\"A1:C3\"/><cols><col min=\"1\" max=\"1\" width=\"9\"/></cols>";
const QByteArray kTail = "<pageMargins left=\"0.7\" right=\"0.7\"/></worksheet>";

QByteArray Part(const QByteArray& sheetData) { return kHead + "<sheetData>" + sheetData + "</sheetData>" + kTail; }

// The workbook read one way, dumped, or the refusal's message.
QStringList ReadAs(const QString& path, XlsxSheetReading reading)
{
    QStringList cells;
    const QString message = Message([&] { cells = DumpCells(*ReadXlsxWorkbook(path, reading)); });
    return message == QStringLiteral("(no error)") ? cells : QStringList{message};
}

struct ScanCase {
    const char* name;
    QByteArray part;
    bool taken;  // by the quick scanner
};

QByteArray RowsOfEveryKind()
{
    // Every kind of item the scanner resumes (a row's tags, a number, a shared string, an inline
    // string, a formula with its result), which the tiny read sizes cut at every byte.
    QByteArray rows;
    for (int row = 1; row <= 4; ++row) {
        rows += "<row r=\"" + QByteArray::number(row) + "\" spans=\"1:4\">";
        for (int column = 0; column < 4; ++column) {
            const QByteArray at = ColumnLetters(static_cast<uint32_t>(column)).toLatin1() + QByteArray::number(row);
            switch ((row + column) % 4) {
            case 0:
                rows += "<c r=\"" + at + "\" s=\"1\"><v>" + QByteArray::number(row * 0.25 + column) + "</v></c>";
                break;
            case 1: rows += "<c r=\"" + at + "\" t=\"s\"><v>" + QByteArray::number(column % 3) + "</v></c>"; break;
            case 2: rows += "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>text " + at + "</t></is></c>"; break;
            default: rows += "<c r=\"" + at + "\"><f>ROW()</f><v>" + QByteArray::number(row) + "</v></c>"; break;
            }
        }
        rows += "</row>\n";
    }
    return Part(rows);
}

std::vector<ScanCase> ScanCases()
{
    return {
        // The forms programs write: taken.
        {"InlineStringsAndNumbers",
         Part("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>TAG</t></is></c><c r=\"B1\" t=\"inlineStr\"><is>"
              "<t xml:space=\"preserve\"> FIC 100 </t></is></c></row><row r=\"2\"><c r=\"A2\"><v>1440</v></c>"
              "<c r=\"B2\"><v>-2.5E-3</v></c><c r=\"C2\"><v>-0</v></c></row>"),
         true},
        {"EveryKindOfCell",
         Part("<row r=\"1\" spans=\"1:9\"><c r=\"A1\" t=\"s\"><v>2</v></c><c r=\"B1\" t=\"b\"><v>1</v></c>"
              "<c r=\"C1\" t=\"b\"><v>false</v></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c><c r=\"E1\" t=\"e\">"
              "<v>#SPILL!</v></c><c r=\"F1\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"G1\" t=\"inlineStr\"><is/></c>"
              "<c r=\"H1\"><f>1/0</f></c><c r=\"I1\" s=\"2\"/><c r=\"J1\" t=\"n\"><v></v></c><c r=\"K1\"><v/></c>"
              "<c r=\"L1\"><v>inf</v></c></row>"),
         true},
        {"ReferencesLeftOut",
         Part("<row><c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c></row><row r=\"4\"/>"
              "<row r=\"7\"><c><v>7</v></c></row><row><c><v>8</v></c></row>"),
         true},
        {"ReferencesAndEscapes",
         Part("<row r=\"1\"><c r=\"A1\" t=\"str\"><f>A2&amp;\"x\"</f><v>a&lt;b&gt;c&amp;d&quot;e&apos;&#65;&#x42;"
              "&#13;]</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>tab_x0009_</t><t>_x005F_x0041_</t></is></c></row>"),
         true},
        {"SpacesInsideTagsAndSingleQuotes",
         Part("\n  <row  r='1' >\n    <c r='A1'  t = 's' ><v >1</v ></c >\n    <c\tr=\"B1\"\n/>\n  </row >\n"), true},
        {"EncodingInSmallLetters",
         "<?xml version='1.0' encoding='utf-8'?><worksheet><sheetData><row><c><v>3</v></c></row></sheetData>"
         "</worksheet>",
         true},
        {"NoDeclarationAtAll", "<worksheet><sheetData><row><c><v>3</v></c></row></sheetData></worksheet>", true},
        {"PrefixedAttributes",
         "<worksheet xmlns:ext=\"urn:example:ext\"><sheetData><row r=\"1\" ext:level=\"2\"><c ext:x-1=\"a\"><v>3</v>"
         "</c></row></sheetData></worksheet>",
         true},
        {"RowsOfEveryKind", RowsOfEveryKind(), true},
        // The <dimension> is only a hint for the room of the columns.
        {"DimensionClaimsFewerRows",
         "<worksheet><dimension ref=\"A1:B2\"/><sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v>"
         "</c></row><row r=\"9\"><c><v>4</v></c><c r=\"D9\"><v>5</v></c></row></sheetData></worksheet>",
         true},
        {"DimensionClaimsTheWholeSheet",
         "<worksheet><dimension ref=\"A1:XFD1048576\"/><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>",
         true},
        // Values and references that the rules of the general reader take, which the scanner
        // shares with it.
        {"ReferenceWithDollars",
         Part("<row><c r=\"$B$2\"><v>1</v></c><c r=\"c$2\"><v>2</v></c><c r=\"D000000000002\"><v>3</v></c></row>"),
         true},
        {"NumberWithSpaces", Part("<row><c r=\"A1\"><v> 12 </v></c><c t=\"b\"><v> true</v></c></row>"), true},
        {"RowNumbersWithSignAndSpaces",
         Part("<row r=\"+2\"><c><v>1</v></c></row><row r=\" 04 \"><c><v>2</v></c></row>"), true},
        {"DateCell", Part("<row><c r=\"A1\" t=\"d\"><v>2024-02-29</v></c></row>"), true},
        {"ValueOfAnotherType",
         Part("<row><c t=\"inlineStr\"><v>a_x0041_</v></c><c t=\"str\"><is><t>_x005F_x0041_</t></is></c>"
              "<c><is><t>7</t></is></c><c t=\"x\"/><c t=\"x\"><f>1</f></c></row>"),
         true},
        // Damage or a refusal after <sheetData>: the scanner takes the cells, the general reader
        // the refusal.
        {"DamageAfterTheCells", kHead + "<sheetData><row><c><v>1</v></c></row></sheetData><pageMargins></worksheet>",
         true},

        // Anything else: the general reader reads the part.
        {"SecondSheetDataLater",
         kHead + "<sheetData><row><c><v>1</v></c></row></sheetData><sheetData><row><c><v>2</v></c></row></sheetData>" +
             kTail,
         false},
        {"RichTextRuns",
         Part("<row><c t=\"inlineStr\"><is><r><t>a</t></r><r><rPr><b/></rPr><t>b</t></r></is></c></row>"), false},
        {"EightBitText", Part("<row><c t=\"inlineStr\"><is><t>Grüße</t></is></c></row>"), false},
        {"CarriageReturnInText", Part("<row><c t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c></row>"), false},
        {"CommentAmongTheRows", Part("<row><c><v>1</v></c></row><!-- a note --><row><c><v>2</v></c></row>"), false},
        {"CharacterDataSection", Part("<row><c t=\"str\"><v><![CDATA[<x>]]></v></c></row>"), false},
        {"FalseSheetDataInAComment",
         kHead +
             "<!-- <sheetData><row><c><v>9</v></c></row></sheetData> --><sheetData><row><c><v>1</v></c></row>"
             "</sheetData>" +
             kTail,
         false},
        {"FalseSheetDataInAnInstruction",
         "<?xml version=\"1.0\"?><worksheet><?note <sheetData><row><c><v>9</v></c></row></sheetData>?><sheetData/>"
         "</worksheet>",
         false},
        {"PrefixedElements",
         "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData><x:row>"
         "<x:c><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>",
         false},
        {"AnotherEncoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>\xE9"
         "</t></is></c></row></sheetData></worksheet>",
         false},
        {"ExtensionInACell", Part("<row><c r=\"A1\"><v>1</v><extLst/></c></row>"), false},
        {"TypeThatDoesNotExist", Part("<row><c r=\"A1\" t=\"x\"><v>1</v></c></row>"), false},
        {"TwoValuesInACell", Part("<row><c r=\"A1\"><v>1</v><v>2</v></c></row>"), false},
        {"NotAPart", "plain text, no XML", false},
        // Refused by the general reader, which the scanner leaves them to.
        {"DocumentTypeDeclaration",
         "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"1\">]><worksheet><sheetData><row><c><v>&a;</v>"
         "</c></row></sheetData></worksheet>",
         false},
        {"NotANumber", Part("<row><c r=\"C3\"><v>12abc</v></c></row>"), false},
        {"SharedStringPastTheTable", Part("<row><c r=\"B1\" t=\"s\"><v>3</v></c></row>"), false},
        {"RowPastTheLimit", Part("<row r=\"1048577\"><c><v>1</v></c></row>"), false},
        {"ColumnPastTheLimit", Part("<row><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>"), false},
        {"RepeatedAttribute", Part("<row><c r=\"A1\" r=\"B1\"><v>1</v></c></row>"), false},
        // A name that is no prefix and local name: a reader that knows namespaces refuses it.
        {"AttributeNamedByAColonAlone", Part("<row :=\"2\"><c><v>1</v></c></row>"), false},
        {"NameWithTwoColons", Part("<row a:b:c=\"2\"><c><v>1</v></c></row>"), false},
        {"NameEndingInAColon", Part("<row x:=\"2\"><c><v>1</v></c></row>"), false},
        {"UnknownEntity", Part("<row><c t=\"str\"><v>&nbsp;</v></c></row>"), false},
        {"EndOfSectionInText", Part("<row><c t=\"str\"><v>a]]>b</v></c></row>"), false},
        {"CutShortInACell", Part("<row><c r=\"A1\"><v>1</v></c></row>").left(kHead.size() + 35), false},
        {"RowLeftOpen", Part("<row><c><v>1</v></c>"), false},
    };
}

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class XlsxSheetDataScan : public ::testing::TestWithParam<ScanCase> {};

// The part scanned `readSize` bytes at a time: whether it was taken, the rest of the part and
// the cells.
struct Scanned {
    bool taken = false;
    QByteArray rest;
    QStringList cells;
};

Scanned Scan(const QByteArray& bytes, size_t readSize = kScanReadSize)
{
    WorkbookModel book;
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits);
    QBuffer part;
    part.setData(bytes);
    part.open(QIODevice::ReadOnly);
    SharedStrings& strings = book.Strings();
    const std::vector<uint32_t> shared{strings.Intern(u"zero"), strings.Intern(u"one"), strings.Intern(u"two")};
    const auto rest = ScanSheetData(part, sheet, shared, readSize);
    return rest ? Scanned{true, *rest, DumpCells(book)} : Scanned{};
}

TEST_P(XlsxSheetDataScan, TakesOnlyThePlainForm)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(Scan(c.part).taken, c.taken);
}

// Read a few bytes at a time, every item is cut at every byte by the end of a read somewhere:
// it must be read again whole once the next read has come, and the part read as in one go.
TEST_P(XlsxSheetDataScan, ResumesAnItemCutAtAnyByte)
{
    const ScanCase& c = GetParam();
    const Scanned whole = Scan(c.part);
    for (size_t readSize = 1; readSize <= 64; ++readSize) {
        const Scanned cut = Scan(c.part, readSize);
        ASSERT_EQ(cut.taken, whole.taken) << readSize << " bytes at a time";
        EXPECT_EQ(cut.rest, whole.rest) << readSize << " bytes at a time";
        EXPECT_EQ(cut.cells, whole.cells) << readSize << " bytes at a time";
    }
}

TEST_P(XlsxSheetDataScan, ReadsAsTheGeneralReaderDoes)
{
    const ScanCase& c = GetParam();
    TempDir dir;
    const QString path = dir.Write(
        QStringLiteral("book.xlsx"),
        Package({{"Sheet1", "worksheets/sheet1.xml"}},
                {{"xl/worksheets/sheet1.xml", c.part}, {"xl/sharedStrings.xml", SharedStringsXml(kSharedStrings)}},
                "sharedStrings.xml")
            .Bytes());
    EXPECT_EQ(ReadAs(path, XlsxSheetReading::Quick), ReadAs(path, XlsxSheetReading::General));
}

INSTANTIATE_TEST_SUITE_P(Parts, XlsxSheetDataScan, ::testing::ValuesIn(ScanCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
