// Texts that look like the .xlsx escape "_xHHHH_" must come back from an .xlsx file as they
// were written: the writer escapes the underscore that starts such a sequence.

#include "support/IndependentReaders.h"
#include "support/NeedsInstalled.h"
#include "support/TempDir.h"
#include "workbookfiles/WorkbookFiles.h"
#include "workbookfiles/XlsxTextEscape.h"
#include "workbookfiles/XlsxWriter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

using namespace writer_test_support;

namespace {

// One row of the table that the tests below share. The fixture writes `text` into a cell; the
// readers must give `text` back, while the XML and the escape function must show `stored`. Where
// the two are equal, the text needs no escape.
struct EscapeCase {
    const char* why;
    QString text;    // what the cell holds
    QString stored;  // what the file's XML holds
};

// One text per row of column A, in this order. A reader of .xlsx files must give back `text`.
const std::vector<EscapeCase>& TextsThatLookEscaped()
{
    // Built once and handed out by reference. Position counts: case i goes to row i, and the tests
    // compare lists in that order. In "_x005F_x0041_" the underscore that closes the first
    // sequence also opens the second, so both are escaped and the result is
    // "_x005F_x005F_x005F_x0041_". One, three and four hex digits are escaped here, five are not.
    static const std::vector<EscapeCase> cases = {
        {"a tag name holding an escape", QStringLiteral("T_x0041_"), QStringLiteral("T_x005F_x0041_")},
        {"the escaped underscore itself", QStringLiteral("_x005F_"), QStringLiteral("_x005F_x005F_")},
        {"small hex digits", QStringLiteral("_x00e9_"), QStringLiteral("_x005F_x00e9_")},
        {"two in a row", QStringLiteral("_x0041__x0042_"), QStringLiteral("_x005F_x0041__x005F_x0042_")},
        {"a sequence whose end starts the next", QStringLiteral("_x005F_x0041_"),
         QStringLiteral("_x005F_x005F_x005F_x0041_")},
        {"a capital X starts none", QStringLiteral("_X0041_"), QStringLiteral("_X0041_")},
        {"three digits, read as a control character by some", QStringLiteral("_x004_"), QStringLiteral("_x005F_x004_")},
        {"one digit", QStringLiteral("_x4_"), QStringLiteral("_x005F_x4_")},
        {"five digits", QStringLiteral("_x00410_"), QStringLiteral("_x00410_")},
        {"no hex digits", QStringLiteral("_xGHIJ_"), QStringLiteral("_xGHIJ_")},
        {"no digit at all", QStringLiteral("_x_"), QStringLiteral("_x_")},
        {"no closing underscore", QStringLiteral("_x0041"), QStringLiteral("_x0041")},
        {"a trailing _x", QStringLiteral("T_x"), QStringLiteral("T_x")},
        {"no underscore", QStringLiteral("Tx0041_"), QStringLiteral("Tx0041_")},
        // The library takes NUL-terminated texts: a NUL written as it is would cut the text.
        {"a NUL character", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("a_x0000_b")},
        {"a NUL and an escape", QChar(u'\0') + QStringLiteral("_x0041_"), QStringLiteral("_x0000__x005F_x0041_")},
    };
    return cases;
}

TEST(XlsxTextEscape, EscapesTheUnderscoreThatStartsASequence)
{
    for (const EscapeCase& c : TextsThatLookEscaped()) {
        SCOPED_TRACE(c.why);
        // The quick check must say yes exactly when escaping changes the text. "_X0041_" is stored
        // unchanged, so it must say no; "a", NUL, "b" becomes "a_x0000_b", so it must say yes.
        EXPECT_EQ(HoldsXlsxEscape(c.text), c.text != c.stored);
        EXPECT_EQ(EscapeXlsxText(c.text), c.stored);
    }
}

class XlsxEscapedTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto book = std::make_unique<WorkbookModel>();
        Worksheet& sheet = book->AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits);
        uint32_t row = 0;
        // The row number runs along with the table from 0, always in column 0, which is column A.
        for (const EscapeCase& c : TextsThatLookEscaped()) sheet.SetText(row++, 0, c.text);
        // LibreOffice names its output after this file, so the base name comes back below as
        // out/escapes.csv.
        path = dir.Path(QStringLiteral("escapes.xlsx"));
        WriteXlsxWorkbook(*book, path);
    }

    // Holds the workbook and, in the LibreOffice test, the profile and the output folder, so it
    // must live as long as the fixture.
    TempDir dir;
    QString path;
};

// The texts as the package stores them, row by row (the writer puts them inline in the sheet).
QStringList StoredTexts(const QString& path)
{
    const QString script = QDir(QStringLiteral(TFG_READER_SCRIPTS_DIR)).filePath(QStringLiteral("read_xlsx_part.py"));
    // A Python script fetches the sheet part, so the check does not lean on our own reader.
    const auto xml = RunProgram(QStringLiteral("/usr/bin/python3"),
                                {script, path, QStringLiteral("xl/worksheets/sheet1.xml")}, 60000);
    QStringList texts;
    // An empty list fails the caller's comparison, because the table is never empty.
    if (!xml) return texts;
    QXmlStreamReader reader(*xml);
    while (!reader.atEnd()) {
        // Matches the local name "t" at any depth. The stream reader resolves XML entities but
        // leaves "_xHHHH_" as it stands, so the stored form stays visible.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("t"))
            texts << reader.readElementText();
    }
    // An XML error also ends the loop, so it is reported here; otherwise only a list that is too
    // short would show.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return texts;
}

TEST_F(XlsxEscapedTexts, TheXmlHoldsTheEscapedForm)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("zipfile"));
    QStringList expected;
    for (const EscapeCase& c : TextsThatLookEscaped()) expected << c.stored;
    EXPECT_EQ(StoredTexts(path), expected);
}

TEST_F(XlsxEscapedTexts, OurReaderReadsTheTextsAsWritten)
{
    const std::unique_ptr<WorkbookModel> book = ReadWorkbook(path);
    ASSERT_EQ(book->SheetCount(), 1u);
    const Worksheet& sheet = book->Sheet(0);
    const std::vector<EscapeCase>& cases = TextsThatLookEscaped();
    // Counts rows and columns first, so that a dropped or an additional cell is noticed as well as
    // a changed one.
    EXPECT_EQ(sheet.UsedRows(), cases.size());
    EXPECT_EQ(sheet.UsedColumns(), 1u);
    for (uint32_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(cases[row].why);
        const Cell cell = sheet.At(row, 0);
        ASSERT_EQ(cell.kind, CellKind::Text);
        // QString compares by length, so the text after a NUL is compared too.
        EXPECT_EQ(sheet.TextOf(cell).toString(), cases[row].text);
    }
}

TEST_F(XlsxEscapedTexts, LibreOfficeReadsTheTextsAsWritten)
{
    TFG_NEEDS_INSTALLED(MissingLibreOffice());
    // A profile of its own keeps this run apart from the user's settings and from a LibreOffice
    // that is already open. The filter options ask for tabs (9) between fields, double quotes (34)
    // around texts and UTF-8 (76), which the parsing below relies on.
    const QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + dir.Path(QStringLiteral("profile")),
                                QStringLiteral("--headless"),
                                QStringLiteral("--convert-to"),
                                QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false"),
                                QStringLiteral("--outdir"),
                                dir.Path(QStringLiteral("out")),
                                path};
    ASSERT_TRUE(RunProgram(QStringLiteral("soffice"), arguments, 600000));
    QFile csv(dir.Path(QStringLiteral("out/escapes.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << "LibreOffice did not convert the workbook";
    // One field per line; none of the texts holds a tab, a quote or a line break.
    QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Strips carriage returns and one pair of enclosing quotes, so a quoted and an unquoted field
    // compare alike. Empty lines are already gone, so a case with an empty text would vanish here
    // and shift the rows after it.
    for (QString& line : lines) {
        line.remove(u'\r');
        if (line.startsWith(u'"') && line.endsWith(u'"')) line = line.mid(1, line.size() - 2);
    }
    QStringList expected;
    for (const EscapeCase& c : TextsThatLookEscaped()) expected << c.text;
    EXPECT_EQ(lines, expected);
}

}  // namespace
