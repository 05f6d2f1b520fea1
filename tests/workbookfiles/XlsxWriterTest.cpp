// The .xlsx writer: files read back by openpyxl cell for cell, the column widths and a German
// numeric locale; its limits and its sheet part cut off by a failed write are rows of the
// shared save failures (SaveFailureTests.h).

#include "SaveFailureTests.h"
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
#include <clocale>
#include <cstdio>

const WriterUnderTest kXlsxWriterUnderTest{
    "xlsx",
    WriteXlsxWorkbook,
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

}  // namespace
