// Hostile files given as the default values workbook, read through the real spreadsheet
// application the way the create command reads them. Each gets one of the reader's own
// messages, and the reading runs in a child process under an address-space limit (except
// under AddressSanitizer), so that an unbounded allocation fails the test instead of the
// machine.

#include "ChildProcess.h"
#include "automation/SpreadsheetHandles.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/QStringPrinting.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "spreadsheet/ZipArchive.h"
#include "support/BiffBuilder.h"
#include "support/DefaultsWorkbook.h"
#include "support/HandlesEmpty.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <functional>

namespace {

enum class Answer { Read, CannotOpen, NoData, WrongRows };

struct HostileCase {
    const char* name;
    // Makes the file (or whatever stands at the path) and returns its path.
    std::function<QString(const TempDir&)> make;
    Answer answer;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

QString Stream(const TempDir& dir, const QByteArray& stream)
{
    const QString path = dir.Path(QStringLiteral("TAG File Default Values.xls"));
    WriteCompoundFile(path, stream);
    return path;
}

QByteArray OneSheet(const QByteArray& records, const QByteArray& globals = {})
{
    BiffBuilder builder;
    builder.Global(globals);
    builder.Sheet(builder.AddSheet(QStringLiteral("Sheet1")), records);
    return builder.Build();
}

QString Bytes(const TempDir& dir, const QByteArray& bytes)
{
    return dir.Write(QStringLiteral("TAG File Default Values.xls"), bytes);
}

QByteArray SourceFile(const char* name)
{
    return TempDir::Read(qEnvironmentVariable("TFG_SOURCE_DIR") + QStringLiteral("/tests/data/xls/") +
                         QLatin1String(name));
}

// A complete default values workbook of our own writer, as bytes.
QByteArray GoodWorkbook(const TempDir& dir)
{
    const QString path = dir.Path(QStringLiteral("good.xls"));
    WriteDefaultsWorkbook(path, DefaultsTable::Standard());
    const QByteArray bytes = TempDir::Read(path);
    QFile::remove(path);
    return bytes;
}

std::vector<HostileCase> Cases()
{
    using namespace biff;
    const QByteArray twoStrings = SharedStringTable({{"one"}, {"two"}});
    return {
        {"OurOwnWorkbook", [](const TempDir& d) { return Bytes(d, GoodWorkbook(d)); }, Answer::Read},
        {"HugeDimensionsFewCells",
         [](const TempDir& d) {
             return Stream(d, OneSheet(Dimensions(65536, 256) + Number(0, 0, 1) + Number(65535, 255, 2)));
         },
         Answer::NoData},  // A1 stands alone: its region is one cell, not a block
        {"DimensionsBeyondAnySheet",
         [](const TempDir& d) { return Stream(d, OneSheet(Dimensions(0xFFFFFFFF, 0xFFFF) + Number(0, 0, 1))); },
         Answer::CannotOpen},
        {"FileCutInHalf",
         [](const TempDir& d) {
             const QByteArray good = GoodWorkbook(d);
             return Bytes(d, good.left(good.size() / 2));
         },
         Answer::CannotOpen},
        {"FileCutAfterTheHeader", [](const TempDir& d) { return Bytes(d, GoodWorkbook(d).left(512)); },
         Answer::CannotOpen},
        {"StreamCutInsideARecord",
         [](const TempDir& d) { return Stream(d, OneSheet(Number(0, 0, 1) + Number(1, 0, 2)).chopped(7)); },
         Answer::CannotOpen},
        {"StringTableClaimingBillionsOfStrings",
         [](const TempDir& d) {
             return Stream(
                 d, OneSheet(LabelSst(0, 0, 0),
                             Record(0x00FC, BiffData().U32(0xFFFFFFFF).U32(0x7FFFFFFF).U16(1).U8(0).Latin1("a"))));
         },
         Answer::NoData},  // the one string there is read; A1 holds it, alone
        {"StringTableWithAStringLongerThanItself",
         [](const TempDir& d) {
             return Stream(d, OneSheet(LabelSst(0, 0, 0),
                                       Record(0x00FC, BiffData().U32(1).U32(1).U16(0xFFFF).U8(1).Latin1("ab"))));
         },
         Answer::CannotOpen},
        {"StringIndexBeyondTheTable",
         [twoStrings](const TempDir& d) { return Stream(d, OneSheet(LabelSst(0, 0, 70000), twoStrings)); },
         Answer::CannotOpen},
        {"PasswordProtected", [](const TempDir& d) { return Bytes(d, SourceFile("encrypted.xls")); },
         Answer::CannotOpen},
        // Opened by content: the .xlsx workbook's block around A1 has 20 rows; the tag list is
        // read as comma-separated text of 2 rows.
        {"XlsxRenamedToXls", [](const TempDir& d) { return Bytes(d, SourceFile("renamed-xlsx.xls")); },
         Answer::WrongRows},
        {"TagListRenamedToXls", [](const TempDir& d) { return Bytes(d, "[Tarvelo OPCTags List]\r\nFIC101\r\n"); },
         Answer::WrongRows},
        {"BinaryData", [](const TempDir& d) { return Bytes(d, QByteArray("MZ\x90\0\x03\0\0\0", 8)); },
         Answer::CannotOpen},
        {"XlsxZipBomb",
         [](const TempDir& d) {
             ZipArchive zip = Package({{"Sheet1", "worksheets/sheet1.xml"}}, {});
             zip.AddZeros("xl/worksheets/sheet1.xml", uint64_t{1} << 30);
             return Bytes(d, zip.Bytes());
         },
         Answer::CannotOpen},
        {"XlsxManySmallCellsWithinTheBounds",
         [](const TempDir& d) {
             // A million cells in 15 MB of XML that deflate to a few dozen KB.
             QByteArray rows;
             const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
             for (int i = 0; i < 1000; ++i) rows += row;
             return Bytes(
                 d, Package({{"Sheet1", "worksheets/sheet1.xml"}}, {{"xl/worksheets/sheet1.xml", WorksheetXml(rows)}})
                        .Bytes());
         },
         Answer::WrongRows},
        {"XlsxEntityExpansion",
         [](const TempDir& d) {
             QByteArray entities = "<!ENTITY a0 \"aaaaaaaaaa\">";
             for (int i = 1; i < 10; ++i)
                 entities += "<!ENTITY a" + QByteArray::number(i) + " \"" +
                             QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
             const QByteArray sheet = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [" + entities +
                                      "]><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&a9;</t></is></c></row>"
                                      "</sheetData></worksheet>";
             return Bytes(
                 d, Package({{"Sheet1", "worksheets/sheet1.xml"}}, {{"xl/worksheets/sheet1.xml", sheet}}).Bytes());
         },
         Answer::CannotOpen},
        {"EmptyFile", [](const TempDir& d) { return Bytes(d, {}); }, Answer::CannotOpen},
        {"CompoundFileWithoutAWorkbook",
         [](const TempDir& d) {
             const QString path = d.Path(QStringLiteral("TAG File Default Values.xls"));
             WriteCompoundFile(path, QByteArray(4096, 'x'), "WordDocument");
             return path;
         },
         Answer::CannotOpen},
        {"ChartSheetOnly",
         [](const TempDir& d) {
             BiffBuilder builder;
             builder.AddSheet(QStringLiteral("Chart1"), 2);
             return Stream(d, builder.Build());
         },
         Answer::CannotOpen},
        {"EmptyWorksheet", [](const TempDir& d) { return Stream(d, OneSheet({})); }, Answer::NoData},
        {"FolderNamedLikeTheWorkbook",
         [](const TempDir& d) {
             const QString path = d.Path(QStringLiteral("TAG File Default Values.xls"));
             QDir().mkpath(path);
             return path;
         },
         Answer::CannotOpen},
        {"MissingFile", [](const TempDir& d) { return d.Path(QStringLiteral("TAG File Default Values.xls")); },
         Answer::CannotOpen},
    };
}

QString Message(Answer answer, const QString& path)
{
    switch (answer) {
    case Answer::Read: return {};
    case Answer::CannotOpen: return QStringLiteral("ShowMessage: Unable to open excel file: ") + path;
    case Answer::NoData: return QStringLiteral("ShowMessage: No Data in Excel file: ") + path;
    case Answer::WrongRows:
        return QStringLiteral("ErrorDialog: Error: Wrong Number of Rows in TAG File:\n") + path +
               QStringLiteral("\nSelect Another TAG File.");
    }
    return {};
}

class HostileWorkbook : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { RegisterSpreadsheetApplication(); }
    TempDir dir;
};

TEST_P(HostileWorkbook, GetsTheReadersMessageWithinBoundedMemory)
{
    const HostileCase& c = GetParam();
    const QString path = c.make(dir);

    const ChildOutcome outcome = RunInChild([&] {
        if (!kUnderAddressSanitizer && !LimitResource(RLIMIT_AS, rlim_t{1} << 30))
            return QByteArray("the address-space limit was refused");
        TheDefaultParameterTable() = DefaultParameterTable{};
        RecordingUserInterface ui;
        const bool read = ReadDefaultValuesWorkbook(path, ui);
        QStringList messages = ui.Lines(QStringLiteral("ShowMessage: ")) + ui.Lines(QStringLiteral("ErrorDialog: "));
        messages << QStringLiteral("read=%1 released=%2").arg(read).arg(AllHandlesEmpty());
        return messages.join(QChar(0x1E)).toUtf8();
    });

    ASSERT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal;
    QStringList expected;
    if (c.answer != Answer::Read) expected << Message(c.answer, path);
    expected << QStringLiteral("read=%1 released=1").arg(c.answer == Answer::Read);
    EXPECT_EQ(QString::fromUtf8(outcome.output).split(QChar(0x1E)), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileWorkbook, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
