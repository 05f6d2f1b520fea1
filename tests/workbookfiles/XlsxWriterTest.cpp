// The .xlsx writer: files read back by openpyxl cell for cell, the column widths, a German
// numeric locale, the numbers that 16 significant digits change; its limits and its sheet part cut off by a failed
// write are rows of the shared save failures (SaveFailureTests.h).

#include "SaveFailureTests.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"
#include "support/IndependentReaders.h"
#include "support/SampleWorkbooks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cfloat>
#include <clocale>
#include <cstdio>
#include <limits>
#include <ostream>
#include <vector>

const WriterUnderTest kXlsxWriterUnderTest{
    "xlsx",
    [](const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy) {
        WriteXlsxWorkbook(book, path, whileBusy);
    },
    {{"BeyondTheLimits",
      [](WorkbookModel& book) {
          book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits).SetText(0, 16384, QStringLiteral("too far"));
      },
      QStringLiteral("an Excel workbook holds at most 16,384 columns and 1,048,576 rows; the sheet \"Sheet1\" has "
                     "16,385 columns.")}},
    // The library's temporary file for the sheet cut off while the much smaller zip still fits
    // (the sheet's XML is about 2 MB, the zip about 150 KB): the library reports success, the
    // check of the file must not.
    {{"SheetPartCutOffWhileTheZipFits", 400000,
      QStringLiteral("the file written has an incomplete worksheet 1 (the disk may be full).")}}};

using namespace writer_test_support;

// A place as the failure messages show it: sheet, row and column, from 0.
void PrintTo(const ChangedNumbers::Place& place, std::ostream* out)
{
    *out << "(" << place.sheet << ", " << place.row << ", " << place.column << ")";
}

namespace {

class XlsxRoundTripTest : public ::testing::TestWithParam<SampleWorkbook> {};

TEST_P(XlsxRoundTripTest, OpenpyxlReadsEveryCell)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("openpyxl"));
    const auto book = GetParam().make(kXlsxLimits);
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("book.xlsx"));
    WriteXlsxWorkbook(*book, path);
    const auto sheets = ReadWithPython("read_xlsx.py", path);
    ASSERT_EQ(sheets.size(), book->SheetCount());
    for (size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(book->Sheet(i).Name().toStdString());
        EXPECT_EQ(sheets[i].name, book->Sheet(i).Name());
        ExpectSameCells(sheets[i].cells, ExpectedCells(book->Sheet(i), FileKind::Xlsx));
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, XlsxRoundTripTest, ::testing::ValuesIn(SampleWorkbooks()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XlsxWriterTest, ColumnWidthsAreStoredWithPaddingAndClampedTo255)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("openpyxl"));
    const struct {
        const char* name;
        uint32_t column;
        double width;
        double stored;
    } widths[] = {
        {"Zero", 0, 0, 0},
        {"Narrow", 1, 0.5, 0.85546875},
        {"One", 2, 1, 1.7109375},
        {"TwelveAndAHalf", 3, 12.5, 13.28515625},
        {"Thirty", 4, 30, 30.7109375},
        {"Widest", 5, 255, 255.7109375},
        {"BeyondWidestIsClamped", 6, 300, 255.7109375},
        // A run of one width is stored as one range; a column of the default width ends it.
        {"RunStart", 7, 12, 12.7109375},
        {"RunMiddle", 8, 12, 12.7109375},
        {"RunEnd", 9, 12, 12.7109375},
        {"AfterTheGap", 11, 12, 12.7109375},
        {"OtherWidth", 12, 12.5, 13.28515625},
        {"LastColumn", 16383, 9, 9.7109375},
    };
    WorkbookModel book;
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Widths"), kXlsxLimits);
    sheet.SetText(0, 0, QStringLiteral("x"));
    for (const auto& w : widths) sheet.SetColumnWidth(w.column, w.width);
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("widths.xlsx"));
    WriteXlsxWorkbook(book, path);
    const auto sheets = ReadWithPython("read_xlsx.py", path);
    ASSERT_EQ(sheets.size(), 1u);
    for (const auto& w : widths) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(sheets[0].widths.count(w.column));
        EXPECT_EQ(sheets[0].widths.at(w.column), w.stored);
    }
    EXPECT_EQ(sheets[0].widths.size(), std::size(widths));
}

// A German locale in the process (as QApplication sets from the environment) must not turn
// the decimal points of numbers and widths into commas.
class GermanNumericLocale {
public:
    GermanNumericLocale()
    {
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return;
        // Not installed: compile it into the test's own folder.
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty()) return;
        const QString target = folder_.Path(QStringLiteral("de_DE.UTF-8"));
        if (RunQuietly(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                   QStringLiteral("UTF-8"), target})) {
            qputenv("LOCPATH", QFile::encodeName(QFileInfo(target).path()));
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        }
    }
    ~GermanNumericLocale()
    {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        qunsetenv("LOCPATH");
    }
    bool Active() const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", 0.275);
        return std::string(text) == "0,275";
    }

private:
    static bool RunQuietly(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
               QFileInfo::exists(arguments.last());
    }
    std::string previous_;
    TempDir folder_;
};

TEST(XlsxWriterTest, NumbersAndWidthsKeepTheirPointUnderAGermanLocale)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("openpyxl"));
    WorkbookModel book;
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits);
    sheet.Set(0, 0, Cell::Number(0.275));
    sheet.Set(1, 0, Cell::Number(-1234.5));
    sheet.SetColumnWidth(0, 12.5);
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("de.xlsx"));
    {
        const GermanNumericLocale german;
        if (!german.Active())
            GTEST_SKIP() << "no German locale: neither de_DE.UTF-8 installed nor localedef able to make it";
        WriteXlsxWorkbook(book, path);
        EXPECT_TRUE(german.Active()) << "the writer restores the thread's locale";
    }
    const auto sheets = ReadWithPython("read_xlsx.py", path);
    ASSERT_EQ(sheets.size(), 1u);
    ExpectSameCells(sheets[0].cells, ExpectedCells(sheet, FileKind::Xlsx));
    ASSERT_TRUE(sheets[0].widths.count(0));
    EXPECT_EQ(sheets[0].widths.at(0), 13.28515625);
}

// The library is built to write every number exactly: the file holds every number as the
// workbook did, those that need 17 significant digits and the edges of the range included, and
// the writer names none changed.
TEST(XlsxWriterTest, EveryNumberReadsBackAndNoneIsNamedChanged)
{
    WorkbookModel book;
    Worksheet& tags = book.AddWorksheet(QStringLiteral("TAG"), kXlsxLimits);
    tags.SetText(0, 0, QStringLiteral("TAG"));
    tags.Set(0, 1, Cell::Number(123456789012345678.0));  // a tag name of digits
    tags.Set(1, 1, Cell::Number(0.30000000000000004));
    tags.Set(1, 2, Cell::Number(0.5));
    tags.Set(1, 3, Cell::Number(0.30000000000000004));
    tags.SetText(2, 1, QStringLiteral("0.30000000000000004"));  // a text stays as it is
    tags.Set(2, 2, Cell::Number(-0.0));
    tags.Set(2, 3, Cell::Number(9007199254740992.0));
    Worksheet& notes = book.AddWorksheet(QStringLiteral("Notes"), kXlsxLimits);
    notes.Set(4, 0, Cell::Number(1e300));
    notes.Set(4, 6, Cell::Number(1.1 + 2.2));  // 3.3000000000000003
    notes.Set(5, 0, Cell::Number(DBL_MAX));
    notes.Set(5, 1, Cell::Number(-DBL_MAX));
    notes.Set(5, 2, Cell::Number(DBL_MIN));
    notes.Set(5, 3, Cell::Number(std::numeric_limits<double>::denorm_min()));
    notes.Set(5, 4, Cell::Number(-std::numeric_limits<double>::denorm_min()));
    // More than are named, in a sheet after them.
    Worksheet& sums = book.AddWorksheet(QStringLiteral("Sums"), kXlsxLimits);
    for (uint32_t row = 0; row < 30; ++row) sums.Set(row, 0, Cell::Number(0.1 + 0.2));

    TempDir dir;
    const QString path = dir.Path(QStringLiteral("numbers.xlsx"));
    const ChangedNumbers changed = WriteXlsxWorkbook(book, path);
    EXPECT_EQ(LinkedXlsxNumberForm(), XlsxNumberForm::Exact);
    EXPECT_EQ(changed.Count(), 0u);
    EXPECT_EQ(XlsxChangedNumbers(book).Count(), 0u) << "found without writing";

    const auto read = ReadXlsxWorkbook(path);
    ASSERT_EQ(read->SheetCount(), 3u);
    for (uint32_t s = 0; s < 3; ++s) {
        const Worksheet& written = book.Sheet(s);
        for (uint32_t row = 0; row < 30; ++row)
            for (uint32_t column = 0; column < 8; ++column) {
                const Cell cell = written.At(row, column);
                if (cell.kind != CellKind::Number) continue;
                const Cell back = read->Sheet(s).At(row, column);
                ASSERT_EQ(back.kind, CellKind::Number);
                EXPECT_EQ(back.number, cell.number) << written.Name().toStdString() << " " << row << "," << column;
            }
    }

    // Where the library kept 16 significant digits (stood in for), the writer, and the count
    // made without writing, would name those that 16 digits change, the first few in the order
    // written.
    const XlsxNumberFormStandIn sixteenDigits(XlsxNumberForm::SixteenDigits);
    std::vector<ChangedNumbers::Place> expected = {{0, 0, 1}, {0, 1, 1}, {0, 1, 3}, {1, 4, 6},
                                                   {1, 5, 0}, {1, 5, 1}, {1, 5, 2}};
    for (uint32_t row = 0; row < 30; ++row) expected.push_back({2, row, 0});
    const std::vector<ChangedNumbers::Place> named(expected.begin(), expected.begin() + ChangedNumbers::kNamed);
    for (const ChangedNumbers& rounded : {WriteXlsxWorkbook(book, path), XlsxChangedNumbers(book)}) {
        EXPECT_EQ(rounded.Count(), expected.size());
        EXPECT_EQ(rounded.Named(), named);
    }
}

}  // namespace
