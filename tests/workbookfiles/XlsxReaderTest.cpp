// The .xlsx reader: hand-made packages that are sound, hostile packages that are refused with
// a message naming the path, workbooks saved by LibreOffice, and our own writer's files read
// back.

#include "support/IndependentReaders.h"
#include "support/SampleWorkbooks.h"
#include "support/ShownCells.h"
#include "support/TempDir.h"
#include "support/ZipArchive.h"

#include "workbook/SpreadsheetError.h"
#include "workbookfiles/WorkbookFiles.h"
#include "workbookfiles/XlsxPackage.h"
#include "workbookfiles/XlsxReader.h"
#include "workbookfiles/XlsxText.h"
#include "workbookfiles/XlsxWriter.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

#include <functional>
#include <limits>

using namespace read_test_support;
using namespace writer_test_support;

namespace {

// The root of the source tree comes from the environment variable TFG_SOURCE_DIR. When it is
// unset, qgetenv gives an empty array and the path starts at /tests, so the tests on stored
// workbooks need it set.
QString DataFile(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("TFG_SOURCE_DIR")) + QStringLiteral("/tests/data/xlsx/") + name;
}

// Wraps rows in a package with one worksheet, "Sheet1". The shared strings part and the target
// handed to Package go in together or not at all, so a case that leaves out the second argument
// gets a workbook without a string table, as SharedStringWithoutATable needs.
ZipArchive OneSheet(const QByteArray& sheetData, const QByteArray& sharedStrings = {})
{
    std::vector<std::pair<QString, QByteArray>> parts = {{"xl/worksheets/sheet1.xml", WorksheetXml(sheetData)}};
    if (!sharedStrings.isEmpty()) parts.push_back({"xl/sharedStrings.xml", SharedStringsXml(sharedStrings)});
    return Package({{"Sheet1", "worksheets/sheet1.xml"}}, parts,
                   sharedStrings.isEmpty() ? QString() : "sharedStrings.xml");
}

// ---- Hand-made packages that are sound --------------------------------------------------------

struct SoundCase {
    // Becomes the end of the test's name, so it must be unique in the list and hold nothing but
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // A function and not a finished archive, so that a package is built when its own test runs and
    // not when the list of cases is made.
    std::function<ZipArchive()> package;
    // Compared in order with the names of the sheets read, so a sheet that should be left out must
    // be missing here.
    QStringList sheets;
    // A cell expected as kEmpty is a check too: it shows that nothing was put there. An empty list
    // skips the check of cells altogether.
    std::vector<ExpectedCell> cells;  // of the first sheet
};

std::vector<SoundCase> SoundCases()
{
    return {
        {"EveryCellType",
         [] {
             // Shared strings count from 0, so C1 with index 1 gets " one ", whose outer spaces
             // must survive. The ISO date in I1 becomes a serial number: 2024-02-29 is day 45351
             // and noon adds 0.5. J1 has a style but no value and must read as empty.
             return OneSheet(
                 "<row r=\"1\"><c r=\"A1\"><v>42</v></c><c r=\"B1\" t=\"n\"><v>-1.5E-3</v></c>"
                 "<c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>inline</t></is></c>"
                 "<c r=\"E1\" t=\"b\"><v>1</v></c><c r=\"F1\" t=\"b\"><v>0</v></c>"
                 "<c r=\"G1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"H1\" t=\"e\"><v>#N/A</v></c>"
                 "<c r=\"I1\" t=\"d\"><v>2024-02-29T12:00:00</v></c><c r=\"J1\" s=\"3\"/></row>",
                 "<si><t>zero</t></si><si><t xml:space=\"preserve\"> one </t></si>");
         },
         {"Sheet1"},
         {{"A1", shown::Number(42)},
          {"B1", shown::Number(-0.0015)},
          {"C1", shown::Text(" one ")},
          {"D1", shown::Text("inline")},
          {"E1", kTrue},
          {"F1", kFalse},
          {"G1", shown::Error("#DIV/0!")},
          {"H1", shown::Error("#N/A")},
          {"I1", shown::Number(45351.5)},
          {"J1", kEmpty}}},
        // As writers keeping 15 or 16 significant digits write the largest doubles (just beyond
        // them), and numbers below the range; further out is refused (HostileWorkbookTest).
        {"NumbersAtTheEdgesOfTheRangeReadAsTheNearestDouble",
         [] {
             // A1 and C1 lie so far past the largest double that plain rounding would give
             // infinity, yet they must read as that largest double; D1 is the double itself. At
             // the other end, 2E-324 is less than half the smallest subnormal (about 4.94E-324),
             // so it rounds to 0, and so does -1E-400.
             return OneSheet(
                 "<row r=\"1\"><c r=\"A1\"><v>1.797693134862316e+308</v></c><c "
                 "r=\"B1\"><v>-1.797693134862316E+308</v></c>"
                 "<c r=\"C1\"><v>1.79769313486232E+308</v></c><c r=\"D1\"><v>1.7976931348623157E+308</v></c>"
                 "<c r=\"E1\"><v>4.940656458412465E-324</v></c><c r=\"F1\"><v>2E-324</v></c>"
                 "<c r=\"G1\"><v>-1E-400</v></c><c r=\"H1\"><v>-0</v></c></row>");
         },
         {"Sheet1"},
         {{"A1", shown::Number(std::numeric_limits<double>::max())},
          {"B1", shown::Number(-std::numeric_limits<double>::max())},
          {"C1", shown::Number(std::numeric_limits<double>::max())},
          {"D1", shown::Number(std::numeric_limits<double>::max())},
          {"E1", shown::Number(std::numeric_limits<double>::denorm_min())},
          {"F1", shown::Number(0)},
          {"G1", shown::Number(0)},
          {"H1", shown::Number(0)}}},
        {"FormulasGiveTheirCachedResultOrAreMarkedWithoutOne",
         [] {
             // The value comes from the stored v element, not from working out the formula. D1 has
             // no v at all and is marked as a formula without result, while E1 has an empty v with
             // the type "str" and counts as an empty text, so the two must not be treated alike.
             return OneSheet(
                 "<row r=\"1\"><c r=\"A1\"><f>1+2</f><v>3</v></c><c r=\"B1\" t=\"str\"><f>\"a\"&amp;\"b\"</f>"
                 "<v>ab</v></c><c r=\"C1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"D1\"><f>A1*2</f></c>"
                 "<c r=\"E1\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"F1\" t=\"b\"><f>1&gt;0</f><v>1</v></c></row>");
         },
         {"Sheet1"},
         {{"A1", shown::Number(3)},
          {"B1", shown::Text("ab")},
          {"C1", shown::Error("#DIV/0!")},
          {"D1", kFormulaWithoutResult},
          {"E1", shown::Text("")},
          {"F1", kTrue}}},
        {"RichTextRunsJoinedPhoneticsLeftOut",
         [] {
             // The t elements of the runs are joined in order, "Grüße " and "café". The rPh
             // element holds a t of its own, so a reader that gathered every t below si would give
             // "Grüße caféx".
             return OneSheet(
                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><r><t>in</t></r>"
                 "<r><rPr><b/></rPr><t>line</t></r></is></c></row>",
                 "<si><r><t>Grüße </t></r><r><rPr><i/></rPr><t>café</t></r><rPh sb=\"0\" eb=\"1\"><t>x</t>"
                 "</rPh></si>");
         },
         {"Sheet1"},
         {{"A1", shown::Text("Grüße café")}, {"B1", shown::Text("inline")}}},
        {"ReferencesLeftOutFollowThePreviousOnes",
         [] {
             // A cell without a reference goes one column right of the one before, so E1 is
             // followed by F1 and C1 stays empty. A row without a number goes one below the last:
             // after row 4 comes row 5, and its cells start again at A. The dollar signs of "$C$4"
             // do not count.
             return OneSheet(
                 "<row><c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c></row>"
                 "<row r=\"4\"><c r=\"$C$4\"><v>7</v></c><c><v>8</v></c></row><row><c><v>9</v></c></row>");
         },
         {"Sheet1"},
         {{"A1", shown::Number(1)},
          {"B1", shown::Number(2)},
          {"C1", kEmpty},
          {"E1", shown::Number(5)},
          {"F1", shown::Number(6)},
          {"C4", shown::Number(7)},
          {"D4", shown::Number(8)},
          {"A5", shown::Number(9)}}},
        {"EscapesDecodedAsExcelDoes",
         [] {
             // "_x005F_" stands for an underscore, which is how a text that looks like an escape
             // is written: C1 must come out as "_x0041_ stays" and not as "A stays". "_x41_" has
             // too few digits and "_xZZZZ_" no hexadecimal ones, so both stay as they are. B1
             // shows that inline strings are decoded as well.
             return OneSheet(
                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>a_x000D_b</t>"
                 "</is></c><c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>2</v></c></row>",
                 "<si><t>tab_x0009_end</t></si><si><t>_x005F_x0041_ stays</t></si><si><t>_x41_ _xZZZZ_ "
                 "_x00e9_</t></si>");
         },
         {"Sheet1"},
         {{"A1", shown::Text("tab\tend")},
          {"B1", shown::Text("a\rb")},
          {"C1", shown::Text("_x0041_ stays")},
          {"D1", shown::Text("_x41_ _xZZZZ_ é")}}},
        {"SheetsInTheWorkbooksOrderChartSheetsLeftOut",
         [] {
             // "Second" is listed before "First" although its part has the higher number, so the
             // order must come from the workbook's list and not from the part names. Only "First"
             // has a value in A1, so an empty A1 together with B2=2 proves that sheet 0 is
             // "Second". The target of "First" starts with a slash and counts from the package
             // root.
             return Package({{"Chart", "chartsheets/sheet1.xml", "chartsheet"},
                             {"Second", "worksheets/sheet2.xml"},
                             {"First", "/xl/worksheets/sheet1.xml"}},
                            {{"xl/worksheets/sheet1.xml", WorksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")},
                             {"xl/worksheets/sheet2.xml", WorksheetXml("<row r=\"2\"><c r=\"B2\"><v>2</v></c></row>")},
                             {"xl/chartsheets/sheet1.xml", "<chartsheet/>"}});
         },
         {"Second", "First"},
         {{"B2", shown::Number(2)}, {"A1", kEmpty}}},
        {"StrictNamespaces",
         [] {
             // Put together part by part because nothing here lies under xl/: the reader has to
             // find the workbook and its sheet through the relationships alone.
             ZipArchive zip;
             // The Relationships element keeps the same namespace as in other packages; the strict
             // form shows in the Type of the relationship.
             zip.Add("_rels/.rels",
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"r\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/"
                     "officeDocument\" Target=\"book/main.xml\"/></Relationships>");
             zip.Add("book/main.xml",
                     "<workbook xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\" "
                     "xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\"><sheets>"
                     "<sheet name=\"Strict\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>");
             // The target is relative to the folder of the workbook part, book/. With the dot
             // segments folded and %20 decoded it becomes "book/sheets/one sheet.xml", which must
             // equal the name of the part added next.
             zip.Add(
                 "book/_rels/main.xml.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                 "Id=\"s1\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet\" "
                 "Target=\"./sheets/../sheets/one%20sheet.xml\"/></Relationships>");
             zip.Add("book/sheets/one sheet.xml",
                     "<worksheet xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\">"
                     "<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData></worksheet>");
             return zip;
         },
         {"Strict"},
         {{"A1", shown::Number(7)}}},
        {"TheLastCellOfASheet",
         [] {
             // XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last column, and 1048576 is the last row.
             // RowPastTheLimit and ColumnPastTheLimit among the hostile cases go one further and
             // are refused.
             return OneSheet("<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>corner</t></is></c></row>");
         },
         {"Sheet1"},
         {{"XFD1048576", shown::Text("corner")}}},
        {"NoWorksheetsAtAll", [] { return Package({}, {}); }, {}, {}},
    };
}

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// SoundCase. Without it, a failure would print the bytes of the struct instead of the name.
void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class XlsxReaderSound : public ::testing::TestWithParam<SoundCase> {};

// Calls the .xlsx reader directly on a file, without the entry ReadWorkbook that the hostile cases
// go through.
TEST_P(XlsxReaderSound, ReadsTheValues)
{
    const SoundCase& c = GetParam();
    TempDir dir;
    const QString path = dir.Write(QStringLiteral("book.xlsx"), c.package().Bytes());
    const auto book = ReadXlsxWorkbook(path);
    // Ends the test when the names differ, so the cells below are not compared on the wrong sheet
    // or asked of a sheet that is not there.
    ASSERT_EQ(SheetNames(*book), c.sheets);
    // NoWorksheetsAtAll expects a book without sheets, where there is no sheet 0 to ask for; its
    // empty list of cells keeps this call from being made.
    if (!c.cells.empty()) ExpectCells(book->Sheet(0), c.cells);
}

INSTANTIATE_TEST_SUITE_P(Packages, XlsxReaderSound, ::testing::ValuesIn(SoundCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Tests the decoder by itself, with forms that would be clumsy to wrap in a package. What an
// escape gives is not looked at again, which is what lets "_x005F_x0041_" end as "_x0041_".
TEST(XlsxText, EscapesAreDecodedOnceFromLeftToRight)
{
    // In "__x0041__" the first underscore does not open an escape and stays, "_x0041_" gives A,
    // and the last underscore stays: "_A_". In "_x005F_x0041_" the first escape uses up its
    // closing underscore, so "x0041_" has none left to open it. The last case gives two UTF-16
    // units, D83D and DE00, which together make one character.
    const struct {
        QString in, out;
    } cases[] = {
        {"plain", "plain"},
        {"_x0041_", "A"},
        {"_x005F_x0041_", "_x0041_"},
        {"_x005f_", "_"},
        {"x_x000A_y_x000a_", "x\ny\n"},
        {"_x004", "_x004"},
        {"_x00G1_", "_x00G1_"},
        {"__x0041__", "_A_"},
        {"_xD83D__xDE00_", QStringLiteral("😀")},
    };
    for (const auto& c : cases) {
        // DecodeXlsxEscapes changes its argument in place, so it works on a copy and the input
        // stays as it was for the failure message.
        QString text = c.in;
        DecodeXlsxEscapes(text);
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
}

// ---- Hostile packages -----------------------------------------------------------------------

struct HostileCase {
    // Follows the same rules as SoundCase's name, since it ends the test's name too.
    const char* name;
    // Gives bytes and not a ZipArchive, because NotAZipAtAll supplies data that is no archive.
    std::function<QByteArray()> bytes;
    // It has to match to the end of the message. Dots and brackets meant literally need a
    // backslash, and ".+" stands where the wording of a parser's complaint is left open.
    QString reason;  // a regular expression for what follows the path
};

// The package does contain a sound worksheet part, so the target of the relationship is the one
// thing that can be refused.
QByteArray WithSheet(const QString& target)
{
    return Package({{"Sheet1", target}}, {{"xl/worksheets/sheet1.xml", WorksheetXml("")}}).Bytes();
}

// The limits are tried from just outside. XFE is column 16385, one past XFD, and "AAAA" is 17576 +
// 676 + 26 + 1 = 18279. References too long to be read, five letters or thirteen digits, are
// reported as malformed and not as out of range. The number 1.7976931348624E308 is refused
// although the slightly smaller 1.79769313486232E+308 is accepted among the sound cases.
std::vector<HostileCase> HostileCases()
{
    // The common start of the messages about what a worksheet holds. It is joined to the patterns
    // below, so its brackets and dots are already escaped, and it ends with the space before the
    // next word.
    const QString sheetPart = QStringLiteral("the worksheet \"Sheet1\" \\(part \"xl/worksheets/sheet1\\.xml\"\\) ");
    return {
        {"ZipBomb",
         [] {
             ZipArchive zip = Package({{"Sheet1", "worksheets/sheet1.xml"}}, {});
             // 256 << 20 is 268435456, exactly the 256 MB a part may take; the one byte more gives
             // the 268435457 of the message.
             zip.AddZeros("xl/worksheets/sheet1.xml", (uint64_t{256} << 20) + 1);
             return zip.Bytes();
         },
         "the part \"xl/worksheets/sheet1\\.xml\" claims to inflate to 268435457 bytes, more than the 256 MB that a "
         "part may take \\(the file is damaged or a zip bomb\\)"},
        {"TwoGigabytesClaimed",
         [] {
             ZipArchive zip = Package({{"Sheet1", "worksheets/sheet1.xml"}}, {});
             // The third argument is the size the archive claims, 2^31 bytes, while the real
             // content is a tiny worksheet, so the refusal must rest on the claim. The number does
             // not fit a signed 32-bit integer, and the message must still show it as positive.
             zip.Add("xl/worksheets/sheet1.xml", WorksheetXml(""), 0x80000000u);
             return zip.Bytes();
         },
         "the part \"xl/worksheets/sheet1\\.xml\" claims to inflate to 2147483648 bytes, more than the 256 MB that a "
         "part may take \\(the file is damaged or a zip bomb\\)"},
        {"PartsTooLargeTogether",
         [] {
             ZipArchive zip =
                 Package({{"A", "worksheets/a.xml"}, {"B", "worksheets/b.xml"}, {"C", "worksheets/c.xml"}}, {});
             // Each part claims 200 MB and so passes the limit of 256 MB for one part. Two make
             // 400 MB and the third brings the sum to 600 MB, past the 512 MB for the whole
             // workbook.
             for (const char* name : {"xl/worksheets/a.xml", "xl/worksheets/b.xml", "xl/worksheets/c.xml"})
                 zip.Add(name, WorksheetXml(""), 200u << 20);
             return zip.Bytes();
         },
         "its parts would inflate to more than the 512 MB that a workbook may take in all \\(the file is damaged or a "
         "zip bomb\\)"},
        {"NoRelationshipsAtAll", [] { return ZipArchive().Add("xl/workbook.xml", "<workbook/>").Bytes(); },
         "not an \\.xlsx workbook \\(the package has no workbook part\\)"},
        {"WorkbookPartMissing",
         [] {
             // The relationship is there but the part it names is not added, unlike the case
             // before, which has the part and no relationship. The two must give different
             // reasons.
             return ZipArchive()
                 .Add("_rels/.rels",
                      "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                      "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                      "</Relationships>")
                 .Bytes();
         },
         "the package has no part \"xl/workbook\\.xml\" \\(the workbook part\\)"},
        {"AnotherKindOfDocument",
         [] {
             // Relationship and part both exist here, so the refusal must come from the main part
             // not being a workbook, and the message names that part.
             return ZipArchive()
                 .Add("_rels/.rels",
                      "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                      "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                      "</Relationships>")
                 .Add("word/document.xml", "<document/>")
                 .Bytes();
         },
         "not an \\.xlsx workbook \\(its main part \"word/document\\.xml\" is not a workbook\\)"},
        {"WorksheetPartMissing",
         [] {
             // The workbook lists the sheet, but no part is added for it. The message gives both
             // the path of the part and the name of the sheet.
             return Package({{"Sheet1", "worksheets/sheet9.xml"}}, {}).Bytes();
         },
         "the package has no part \"xl/worksheets/sheet9\\.xml\" \\(the worksheet \"Sheet1\"\\)"},
        {"WorksheetOutsideThePackage", [] { return WithSheet("../../etc/passwd"); },
         "the relationship \"rId1\" of the part \"xl/workbook\\.xml\" points outside the package \\(to "
         "\"\\.\\./\\.\\./etc/passwd\"\\)"},
        {"WorksheetOnAnotherMachine", [] { return WithSheet("file:///etc/passwd"); },
         "the relationship \"rId1\" of the part \"xl/workbook\\.xml\" points outside the package \\(to "
         "\"file:///etc/passwd\"\\)"},
        {"BrokenXml",
         [] {
             // The closing tag of c is missing, so the end of the row does not match the element
             // that is open. The pattern fixes the line but leaves the column open.
             return Package({{"Sheet1", "worksheets/sheet1.xml"}},
                            {{"xl/worksheets/sheet1.xml", WorksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></row>")}})
                 .Bytes();
         },
         "the part \"xl/worksheets/sheet1\\.xml\" is damaged \\(.+ at line 1, column \\d+\\)"},
        {"CutShort",
         [] {
             // Taking off the last 30 bytes makes the document end before its elements are closed.
             return Package({{"Sheet1", "worksheets/sheet1.xml"}},
                            {{"xl/worksheets/sheet1.xml",
                              WorksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").chopped(30)}})
                 .Bytes();
         },
         "the part \"xl/worksheets/sheet1\\.xml\" is damaged \\(.+\\)"},
        {"EntityDeclaration",
         [] {
             // The entity b would grow to ten times a, 100 characters from a few. The part is
             // refused for its document type declaration, so the size of the expansion does not
             // matter, and even a harmless declaration gets this message.
             const QByteArray sheet =
                 "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                 "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><worksheet><sheetData><row><c t=\"inlineStr\">"
                 "<is><t>&b;</t></is></c></row></sheetData></worksheet>";
             return Package({{"Sheet1", "worksheets/sheet1.xml"}}, {{"xl/worksheets/sheet1.xml", sheet}}).Bytes();
         },
         "the part \"xl/worksheets/sheet1\\.xml\" holds a document type declaration, which a workbook never holds "
         "\\(it is not read\\)"},
        {"SharedStringIndexPastTheTable",
         [] {
             // The table holds two strings, with the indexes 0 and 1, so 2 is the first index past
             // its end.
             return OneSheet("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>2</v></c></row>",
                             "<si><t>a</t></si><si><t>b</t></si>")
                 .Bytes();
         },
         sheetPart + "cell B1 refers to shared string 2, but the table holds 2"},
        {"SharedStringWithoutATable",
         [] { return OneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>").Bytes(); },
         sheetPart + "cell A1 refers to shared string 0, but the table holds 0"},
        {"RowPastTheLimit", [] { return OneSheet("<row r=\"1048577\"><c><v>1</v></c></row>").Bytes(); },
         sheetPart + "addresses row 1048577, beyond the 1,048,576 rows of a sheet"},
        {"CellRowPastTheLimit", [] { return OneSheet("<row><c r=\"A99999999999\"><v>1</v></c></row>").Bytes(); },
         sheetPart + "addresses row 99999999999, beyond the 1,048,576 rows of a sheet"},
        {"ColumnPastTheLimit", [] { return OneSheet("<row><c r=\"XFE1\"><v>1</v></c></row>").Bytes(); },
         sheetPart + "addresses column 16385, beyond the 16,384 columns of a sheet"},
        {"CellsWithoutReferencesPastTheLastColumn",
         [] { return OneSheet("<row><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>").Bytes(); },
         sheetPart + "addresses column 16385, beyond the 16,384 columns of a sheet"},
        {"MalformedReference", [] { return OneSheet("<row><c r=\"1A\"><v>1</v></c></row>").Bytes(); },
         sheetPart + "has a cell with the reference \"1A\""},
        // A reference is read up to four letters and twelve digits: past the sheet, or none.
        {"FourLetterColumn", [] { return OneSheet("<row><c r=\"$aaaa$1\"><v>1</v></c></row>").Bytes(); },
         sheetPart + "addresses column 18279, beyond the 16,384 columns of a sheet"},
        {"FiveLetterColumn", [] { return OneSheet("<row><c r=\"AAAAA1\"><v>1</v></c></row>").Bytes(); },
         sheetPart + "has a cell with the reference \"AAAAA1\""},
        {"ThirteenDigitRow", [] { return OneSheet("<row><c r=\"A0000000000012\"><v>1</v></c></row>").Bytes(); },
         sheetPart + "has a cell with the reference \"A0000000000012\""},
        {"RowZero", [] { return OneSheet("<row><c r=\"A00\"><v>1</v></c></row>").Bytes(); },
         sheetPart + "has a cell with the reference \"A00\""},
        {"NumberThatIsNot", [] { return OneSheet("<row><c r=\"C3\"><v>12abc</v></c></row>").Bytes(); },
         sheetPart + "cell C3 holds \"12abc\", which is not a number"},
        {"NumberFarBeyondTheRange",
         [] { return OneSheet("<row><c r=\"A1\"><v>1.7976931348624E308</v></c></row>").Bytes(); },
         sheetPart + "cell A1 holds \"1.7976931348624E308\", which is not a number"},
        {"UnknownCellType", [] { return OneSheet("<row><c r=\"A1\" t=\"x\"><v>1</v></c></row>").Bytes(); },
         sheetPart + "cell A1 has a type that does not exist"},
        {"NotAZipAtAll", [] { return QByteArray("PK\x03\x04 and then nothing of a zip archive"); },
         "the file is damaged \\(it is not a readable zip package: .+\\)"},
    };
}

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class XlsxReaderHostile : public ::testing::TestWithParam<HostileCase> {};

// Goes through ReadWorkbook, because that entry puts "Cannot open" and the path before the
// reader's reason, and the whole text is what is checked here.
TEST_P(XlsxReaderHostile, NamesThePathAndTheReason)
{
    const HostileCase& c = GetParam();
    TempDir dir;
    const QString path = dir.Write(QStringLiteral("hostile.xlsx"), c.bytes());
    const QString message = Message([&] { ReadWorkbook(path); });
    // The path is escaped because its dots, and any other special characters, would otherwise act
    // as pattern syntax. The anchored pattern must match the message from start to end, so extra
    // words before or after the reason fail the test as well.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral("Cannot open \"%1\": ").arg(path)) + c.reason));
    EXPECT_TRUE(expected.match(message).hasMatch()) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Packages, XlsxReaderHostile, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Workbooks saved by LibreOffice -----------------------------------------------------------

TEST(XlsxReaderFile, ReadsTheValuesLibreOfficeShows)
{
    const auto book = ReadXlsxWorkbook(DataFile(QStringLiteral("libreoffice.xlsx")));
    // LibreOffice keeps the chart sheet that came first as a worksheet holding the chart.
    ASSERT_EQ(SheetNames(*book), QStringList({"Chart", "Values", "Second"}));
    // The worksheet that replaced the chart sheet has no cells but still takes index 0, which is
    // why the values are looked for in sheets 1 and 2.
    EXPECT_EQ(book->Sheet(0).UsedRows(), 0u);
    // Cells with formulas are expected with their saved results, and the date in B9 as its plain
    // serial number. B11 shows a text that looks like an escape: since the reader decodes escapes,
    // it comes back whole only when the file has its first underscore escaped.
    ExpectCells(book->Sheet(1), {
                                    {"A1", shown::Text("shared")},
                                    {"B1", shown::Text("Grüße café €")},
                                    {"A2", shown::Text("number")},
                                    {"B2", shown::Number(3.25)},
                                    {"B3", shown::Number(3)},         // =1+2
                                    {"B4", shown::Text("abcdef")},    // ="abc"&"def"
                                    {"B5", shown::Error("#DIV/0!")},  // =1/0
                                    {"B6", shown::Error("#N/A")},     // =NA()
                                    {"B7", kTrue},
                                    {"B8", kFalse},
                                    {"B9", shown::Number(45351)},  // 2024-02-29, a date
                                    {"B10", shown::Text("two\nlines")},
                                    {"B11", shown::Text("_x0041_ literal")},
                                    {"C1", kEmpty},
                                });
    // C5 stands apart from A1, so this also checks that cells are placed by their references
    // across empty rows and columns.
    ExpectCells(book->Sheet(2), {{"A1", shown::Text("second")}, {"C5", shown::Number(12.5)}});
}

TEST(XlsxReaderFile, InlineStringsAndAFormulaWithoutItsResult)
{
    // LibreOffice's file with its shared strings made inline and one formula's result taken out,
    // as other programs write them.
    const auto book = ReadXlsxWorkbook(DataFile(QStringLiteral("inline-strings.xlsx")));
    ASSERT_EQ(SheetNames(*book), QStringList({"Chart", "Values", "Second"}));
    // B3 is the cell that gives 3 in the test above; without its saved result it must be marked
    // and not read as 0 or empty. The other cells must match the values read there through the
    // shared strings.
    ExpectCells(book->Sheet(1), {{"A1", shown::Text("shared")},
                                 {"B1", shown::Text("Grüße café €")},
                                 {"B2", shown::Number(3.25)},
                                 {"B3", kFormulaWithoutResult},
                                 {"B4", shown::Text("abcdef")},
                                 {"B11", shown::Text("_x0041_ literal")}});
}

// ---- Our own writer's files read back ---------------------------------------------------------

class XlsxReaderRoundTrip : public ::testing::TestWithParam<SampleWorkbook> {};

// Compares the file with the workbook in memory for every sheet of each sample, so a change to the
// writer or to the reader that the other does not follow shows up here.
TEST_P(XlsxReaderRoundTrip, ReadsBackEveryCellOurWriterWrote)
{
    // The sample is made within the limits of an .xlsx sheet, since the .xlsx writer has to take
    // it.
    const auto written = GetParam().make(kXlsxLimits);
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("round.xlsx"));
    WriteXlsxWorkbook(*written, path);
    const auto read = ReadXlsxWorkbook(path);
    // Equal lists of names also mean equal numbers of sheets, so the loop below can use one index
    // for both books. It has to end the test when they differ.
    ASSERT_EQ(SheetNames(*read), SheetNames(*written));
    for (size_t i = 0; i < written->SheetCount(); ++i) {
        // Adds the sheet's name to any failure below, as one sample may have several sheets.
        SCOPED_TRACE(written->Sheet(i).Name().toStdString());
        // What any reader of the file finds: numbers as the library writes them (to 16 digits on
        // Linux), errors as their text, empty texts as no cell.
        ExpectSameCells(SheetCells(read->Sheet(i)), ExpectedCells(written->Sheet(i), FileKind::Xlsx));
    }
}

// The samples come from the shared support code, so a sample added there is tested here without a
// change to this list.
INSTANTIATE_TEST_SUITE_P(Samples, XlsxReaderRoundTrip, ::testing::ValuesIn(SampleWorkbooks()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
