// Hostile files given as the default values workbook, read through the real spreadsheet
// application the way the create command reads them. Each gets one of the reader's own
// messages, and the reading runs in a child process under an address-space limit (except
// under AddressSanitizer), so that an unbounded allocation fails the test instead of the
// machine.

#include "OpeningMemoryBound.h"
#include "automation/SpreadsheetHandles.h"
#include "cli/BatchTool.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "platform/ResidentMemory.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/BiffBuilder.h"
#include "support/ChildProcess.h"
#include "support/CompoundFile.h"
#include "support/DefaultsWorkbook.h"
#include "support/HandlesEmpty.h"
#include "support/QStringPrinting.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "support/ZipArchive.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <stdexcept>

namespace {

// The outcome a case expects, which settles both the text that Message builds and the flag in the
// child's "read=" line. Only Read stands for success without a message; for the other three the
// reader shows one message and returns false.
enum class Answer { Read, CannotOpen, NoData, WrongRows };

// One hostile input with the outcome it must have. The last two members have defaults, so an entry
// for Read, NoData or WrongRows can stop after its answer. A reason that begins with "Cannot open"
// also puts the case through the batch tool test.
struct HostileCase {
    const char* name;
    // Makes the file (or whatever stands at the path) and returns its path.
    std::function<QString(const TempDir&)> make;
    // Picks the message, not the cause: files damaged in quite different ways share CannotOpen and
    // are told apart by the reason alone.
    Answer answer;
    // CannotOpen: what follows the fixed text and a blank line; %1 stands for the path.
    QString reason = {};
    // Where more than nothing: the most memory, in MB, that the reading may take, below the bound.
    uint64_t mostMegabytes = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name with a failure.
// Without it the parameter would be dumped as raw bytes, since the struct has no stream operator.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

// Wraps raw workbook records in a compound file, so that the container is sound and the damage
// lies in the records only. Bytes is the counterpart for content that brings its own container or
// has none.
QString Stream(const TempDir& dir, const QByteArray& stream)
{
    const QString path = dir.Path(QStringLiteral("TAG File Default Values.xls"));
    WriteCompoundFile(path, stream);
    return path;
}

// Builds a workbook of one sheet from the given records. The expected messages quote byte offsets
// of this layout: without globals the first sheet record stands at 62, and a global record starts
// at 20, after the 4-byte header and 16 bytes of the opening record. A longer sheet name or an
// additional record moves these numbers.
QByteArray OneSheet(const QByteArray& records, const QByteArray& globals = {})
{
    BiffBuilder builder;
    builder.Global(globals);
    builder.Sheet(builder.AddSheet(QStringLiteral("Sheet1")), records);
    return builder.Build();
}

// Writes the content as it is, always under an .xls name, so a package or plain text arrives with
// an extension that does not match it.
QString Bytes(const TempDir& dir, const QByteArray& bytes)
{
    return dir.Write(QStringLiteral("TAG File Default Values.xls"), bytes);
}

// Reads a workbook kept in the source tree. It needs TFG_SOURCE_DIR in the environment; when that
// is unset the path starts at "/tests/data/xls/" and misses the tree.
QByteArray SourceFile(const char* name)
{
    return TempDir::Read(qEnvironmentVariable("TFG_SOURCE_DIR") + QStringLiteral("/tests/data/xls/") +
                         QLatin1String(name));
}

// A complete default values workbook of our own writer, as bytes.
QByteArray GoodWorkbook(const TempDir& dir)
{
    // A name other than the one Bytes uses, and the file is removed once read, so the folder ends
    // up holding the hostile file alone.
    const QString path = dir.Path(QStringLiteral("good.xls"));
    WriteDefaultsWorkbook(path, DefaultsTable::Standard());
    const QByteArray bytes = TempDir::Read(path);
    QFile::remove(path);
    return bytes;
}

// The reader's refusal as the application reports it.
QString Refused(const char* reason) { return QStringLiteral("Cannot open \"%1\": ") + QString::fromUtf8(reason); }

// A package of one worksheet whose part holds `xml`.
QString OneSheetPackage(const TempDir& dir, const QByteArray& xml)
{
    // The package states its parts correctly here; what is hostile is the XML in the sheet part.
    return Bytes(dir, Package({{"Sheet1", "worksheets/sheet1.xml"}}, {{"xl/worksheets/sheet1.xml", xml}}).Bytes());
}

// The list is built while GoogleTest registers the tests, before a fixture and its folder exist.
// Each entry therefore holds a function that makes its file later, when the test calls it with its
// own folder.
std::vector<HostileCase> Cases()
{
    using namespace biff;
    // This record takes 24 bytes: 4 of header, 8 of counts and 6 for each string (2 of length, 1
    // of flags, 3 characters). It pushes the first sheet record from offset 62 to 86, the offset
    // that StringIndexBeyondTheTable expects. That case captures the table by value, because its
    // function runs after this one has returned.
    const QByteArray twoStrings = SharedStringTable({{"one"}, {"two"}});
    return {
        {"OurOwnWorkbook", [](const TempDir& d) { return Bytes(d, GoodWorkbook(d)); }, Answer::Read},
        {"HugeDimensionsFewCells",
         [](const TempDir& d) {
             // Two cells at opposite corners of the largest sheet. A reader that laid out the
             // whole rectangle would need 65,536 x 256 = 16,777,216 cells for them.
             return Stream(d, OneSheet(Dimensions(65536, 256) + Number(0, 0, 1) + Number(65535, 255, 2)));
         },
         Answer::NoData},  // A1 stands alone: its region is one cell, not a block
        {"DimensionsBeyondAnySheet",
         [](const TempDir& d) { return Stream(d, OneSheet(Dimensions(0xFFFFFFFF, 0xFFFF) + Number(0, 0, 1))); },
         Answer::CannotOpen,
         Refused("the workbook stream is damaged (record 0x0200 at offset 62 gives dimensions beyond 65,536 rows and "
                 "256 columns)")},
        {"FileCutInHalf",
         [](const TempDir& d) {
             // The good workbook is built anew and halved by its real size, so the case still cuts
             // in the middle if the writer's output grows.
             const QByteArray good = GoodWorkbook(d);
             return Bytes(d, good.left(good.size() / 2));
         },
         Answer::CannotOpen, Refused("the file is damaged (Inconsistent block allocation table)")},
        {"FileCutAfterTheHeader", [](const TempDir& d) { return Bytes(d, GoodWorkbook(d).left(512)); },
         Answer::CannotOpen, Refused("the file is damaged (Inconsistent block allocation table)")},
        {"StreamCutInsideARecord",
         [](const TempDir& d) { return Stream(d, OneSheet(Number(0, 0, 1) + Number(1, 0, 2)).chopped(7)); },
         Answer::CannotOpen, Refused("the workbook stream is damaged (record 0x0203 at offset 80 is truncated)")},
        {"StringTableClaimingBillionsOfStrings",
         [](const TempDir& d) {
             // The table claims 4,294,967,295 uses and 2,147,483,647 distinct strings but holds
             // the single string "a". Reserving space by the claimed count would run into the
             // child's address-space limit.
             return Stream(
                 d, OneSheet(LabelSst(0, 0, 0),
                             Record(0x00FC, BiffData().U32(0xFFFFFFFF).U32(0x7FFFFFFF).U16(1).U8(0).Latin1("a"))));
         },
         Answer::NoData},  // the one string there is read; A1 holds it, alone
        {"StringTableWithAStringLongerThanItself",
         [](const TempDir& d) {
             // The string claims 65,535 characters of two bytes each, 131,070 bytes in all, and
             // only the two bytes "ab" follow. The table is a global record, hence offset 20 in
             // the message.
             return Stream(d, OneSheet(LabelSst(0, 0, 0),
                                       Record(0x00FC, BiffData().U32(1).U32(1).U16(0xFFFF).U8(1).Latin1("ab"))));
         },
         Answer::CannotOpen, Refused("the workbook stream is damaged (record 0x00FC at offset 20 is truncated)")},
        {"StringIndexBeyondTheTable",
         [twoStrings](const TempDir& d) { return Stream(d, OneSheet(LabelSst(0, 0, 70000), twoStrings)); },
         Answer::CannotOpen,
         Refused("the workbook stream is damaged (record 0x00FD at offset 86 refers to shared string 70000, but the "
                 "table holds 2)")},
        {"PasswordProtected", [](const TempDir& d) { return Bytes(d, SourceFile("encrypted.xls")); },
         Answer::CannotOpen, Refused("the file is encrypted")},
        // Opened by content: the .xlsx workbook's block around A1 has 20 rows; the tag list is
        // read as comma-separated text of 2 rows.
        {"XlsxRenamedToXls", [](const TempDir& d) { return Bytes(d, SourceFile("renamed-xlsx.xls")); },
         Answer::WrongRows},
        {"TagListRenamedToXls", [](const TempDir& d) { return Bytes(d, "[Tarvelo OPCTags List]\r\nFIC101\r\n"); },
         Answer::WrongRows},
        {"BinaryData", [](const TempDir& d) { return Bytes(d, QByteArray("MZ\x90\0\x03\0\0\0", 8)); },
         Answer::CannotOpen, Refused("not a workbook (it is neither an Excel workbook nor comma-separated text)")},
        {"XlsxZipBomb",
         [](const TempDir& d) {
             // The package names the sheet part without supplying it, and the next line adds that
             // part by hand. The other cases that pass an empty part list do the same.
             ZipArchive zip = Package({{"Sheet1", "worksheets/sheet1.xml"}}, {});
             // 2^30 is the 1073741824 that the message quotes, four times the 256 MB allowed for a
             // part. The refusal has to come from the stated size, before the data is inflated.
             zip.AddZeros("xl/worksheets/sheet1.xml", uint64_t{1} << 30);
             return Bytes(d, zip.Bytes());
         },
         Answer::CannotOpen,
         Refused("the part \"xl/worksheets/sheet1.xml\" claims to inflate to 1073741824 bytes, more than the 256 MB "
                 "that a part may take (the file is damaged or a zip bomb)")},
        {"XlsxManySmallCellsWithinTheBounds",
         [](const TempDir& d) {
             // A million cells in 15 MB of XML that deflate to a few dozen KB.
             QByteArray rows;
             // No cell or row carries a reference, so the reader has to count positions itself:
             // 1,000 columns in each of 1,000 rows.
             const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
             for (int i = 0; i < 1000; ++i) rows += row;
             return Bytes(
                 d, Package({{"Sheet1", "worksheets/sheet1.xml"}}, {{"xl/worksheets/sheet1.xml", WorksheetXml(rows)}})
                        .Bytes());
         },
         Answer::WrongRows,
         {},
         // 16 MB of column entries, with no dimension to tell the rows: a sheet whose columns grew
         // by doubling, all at once, took twice that.
         28},
        {"XlsxEntityExpansion",
         [](const TempDir& d) {
             QByteArray entities = "<!ENTITY a0 \"aaaaaaaaaa\">";
             // Each entity repeats the one before it ten times: a0 is 10 characters, a1 is 100,
             // and a9 would be 10,000,000,000. The sheet uses a9 once, in its only cell. The
             // expected refusal names the declaration itself, so nothing may be expanded to reach
             // it.
             for (int i = 1; i < 10; ++i)
                 entities += "<!ENTITY a" + QByteArray::number(i) + " \"" +
                             QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
             const QByteArray sheet = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [" + entities +
                                      "]><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&a9;</t></is></c></row>"
                                      "</sheetData></worksheet>";
             return Bytes(
                 d, Package({{"Sheet1", "worksheets/sheet1.xml"}}, {{"xl/worksheets/sheet1.xml", sheet}}).Bytes());
         },
         Answer::CannotOpen,
         Refused("the part \"xl/worksheets/sheet1.xml\" holds a document type declaration, which a workbook never "
                 "holds (it is not read)")},
        {"XlsxPartAlteredAfterItsChecksum",
         [](const TempDir& d) {
             // The value changes from 1 to 7 after the checksum is taken. Both texts have the same
             // length, so the stated size still fits and the checksum alone reveals the change; a
             // reader that skipped it would accept a wrong value.
             ZipArchive zip = Package({{"Sheet1", "worksheets/sheet1.xml"}},
                                      {{"xl/worksheets/sheet1.xml", WorksheetXml("<row><c><v>1</v></c></row>")}});
             zip.AlterAfterChecksum("xl/worksheets/sheet1.xml", WorksheetXml("<row><c><v>7</v></c></row>"));
             return Bytes(d, zip.Bytes());
         },
         Answer::CannotOpen, Refused("the file is damaged: part \"xl/worksheets/sheet1.xml\" fails its checksum")},
        {"XlsxPartLongerThanItsStatedSize",
         [](const TempDir& d) {
             const QByteArray xml = WorksheetXml("<row><c><v>1</v></c></row>");
             // The size is stated one byte too small. A reader that stopped at the stated size
             // would drop the last character of the XML; the case demands the checksum message
             // instead.
             return Bytes(d, Package({{"Sheet1", "worksheets/sheet1.xml"}}, {})
                                 .Add("xl/worksheets/sheet1.xml", xml, static_cast<uint32_t>(xml.size() - 1))
                                 .Bytes());
         },
         Answer::CannotOpen, Refused("the file is damaged: part \"xl/worksheets/sheet1.xml\" fails its checksum")},
        {"XlsxPartShorterThanItsStatedSize",
         [](const TempDir& d) {
             const QByteArray xml = WorksheetXml("<row><c><v>1</v></c></row>");
             // The reverse: one byte more is stated than the part yields, so a buffer sized by the
             // statement would keep a byte that was never filled.
             return Bytes(d, Package({{"Sheet1", "worksheets/sheet1.xml"}}, {})
                                 .Add("xl/worksheets/sheet1.xml", xml, static_cast<uint32_t>(xml.size() + 1))
                                 .Bytes());
         },
         Answer::CannotOpen, Refused("the file is damaged: part \"xl/worksheets/sheet1.xml\" fails its checksum")},
        {"XlsxStoredPartAlteredAfterItsChecksum",
         [](const TempDir& d) {
             // The same change of 1 to 7, but in a part stored without compression. Such data does
             // not pass through the inflating step, so the checksum has to be verified on this way
             // as well.
             ZipArchive zip = Package({{"Sheet1", "worksheets/sheet1.xml"}}, {});
             zip.AddStored("xl/worksheets/sheet1.xml", WorksheetXml("<row><c><v>1</v></c></row>"));
             zip.AlterAfterChecksum("xl/worksheets/sheet1.xml", WorksheetXml("<row><c><v>7</v></c></row>"));
             return Bytes(d, zip.Bytes());
         },
         Answer::CannotOpen, Refused("the file is damaged: part \"xl/worksheets/sheet1.xml\" fails its checksum")},
        // The claims of a file are believed only as far as its bytes can fill them.
        {"XlsxDimensionClaimingAMillionRows",
         [](const TempDir& d) {
             // The dimension names 1,048,576 rows while the data has one. The cells present decide
             // the answer: a block of one row and 1,000 columns is data, but has the wrong number
             // of rows.
             return OneSheetPackage(d, "<worksheet><dimension ref=\"A1:A1048576\"/><sheetData><row r=\"1\">" +
                                           QByteArray("<c><v>1</v></c>").repeated(1000) +
                                           "</row></sheetData></worksheet>");
         },
         Answer::WrongRows},  // one row of 1,000 cells
        {"XlsxTenThousandSheetsOfOnePart",
         [](const TempDir& d) {
             // All 10,000 sheets point to the same part, which holds one cell. The cost must not
             // grow into 10,000 copies of the part's content, and A1 standing alone gives NoData.
             std::vector<SheetPart> sheets;
             for (int i = 0; i < 10000; ++i)
                 sheets.push_back({QStringLiteral("S%1").arg(i), QStringLiteral("worksheets/sheet1.xml")});
             return Bytes(
                 d,
                 Package(sheets, {{"xl/worksheets/sheet1.xml", WorksheetXml("<row><c><v>1</v></c></row>")}}).Bytes());
         },
         Answer::NoData},
        {"CsvLineCountClaimingAMillionRows",
         [](const TempDir& d) { return Bytes(d, QByteArray(1048000, '\n') + QByteArray("1,").repeated(999) + "1\n"); },
         Answer::NoData},  // A1 is empty
        {"XlsxMoreCellsThanTheMemoryBoundAllows",
         [](const TempDir& d) {
             // Twelve million cells, 192 MB of entries, in a file of a few hundred KB.
             ZipArchive zip = Package({{"Sheet1", "worksheets/sheet1.xml"}}, {});
             // A row is 15,011 bytes of XML, so 12,000 of them inflate to about 180 million bytes.
             // That stays below the 256 MB allowed for a part, so it is the memory bound that
             // refuses the file: 192 MB of entries against little more than 100 MB for a file this
             // small.
             const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
             zip.AddRepeated("xl/worksheets/sheet1.xml", "<worksheet><sheetData>", row, 12000,
                             "</sheetData></worksheet>");
             return Bytes(d, zip.Bytes());
         },
         Answer::CannotOpen,
         Refused("reading it would take more than the %2 MB of memory that a file of its size may take (100 MB and "
                 "30 times its size, 1,536 MB at most)")},
    // Not regular files: refused at once, nothing blocks.
#ifdef _WIN32
        // Windows knows its pipes and devices by their names, and would open them to read.
        {"NamedPipe", [](const TempDir&) { return QStringLiteral("\\\\.\\pipe\\TAG File Default Values.xls"); },
         Answer::CannotOpen, Refused("it is not a regular file (it is a pipe)")},
        {"Device", [](const TempDir& d) { return d.Path(QStringLiteral("NUL.xls")); }, Answer::CannotOpen,
         Refused("it is not a regular file (it is a device)")},
#else
        {"NamedPipe",
         [](const TempDir& d) {
             // Opening a pipe for reading blocks until somebody opens it for writing, which nobody
             // does here. A reader that opened the path before checking its kind would hang the
             // test.
             const QString path = d.Path(QStringLiteral("TAG File Default Values.xls"));
             // An exception, because the ASSERT macros of GoogleTest return without a value and
             // cannot be used in a function that returns the path.
             if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) throw std::runtime_error("mkfifo");
             return path;
         },
         Answer::CannotOpen, Refused("it is not a regular file (it is a pipe)")},
        {"Device", [](const TempDir&) { return QStringLiteral("/dev/zero"); }, Answer::CannotOpen,
         Refused("it is not a regular file (it is a device)")},
#endif
        {"EmptyFile", [](const TempDir& d) { return Bytes(d, {}); }, Answer::CannotOpen,
         Refused("the file is empty, so it is not a workbook")},
        {"CompoundFileWithoutAWorkbook",
         [](const TempDir& d) {
             // The container is valid and its one stream is large enough to read, but it has
             // another name than a workbook stream.
             const QString path = d.Path(QStringLiteral("TAG File Default Values.xls"));
             WriteCompoundFile(path, QByteArray(4096, 'x'), "WordDocument");
             return path;
         },
         Answer::CannotOpen, Refused("not an Excel 97-2003 workbook (the file holds no workbook stream)")},
        {"ChartSheetOnly",
         [](const TempDir& d) {
             // The workbook is sound but its only sheet is no worksheet, so asking for the first
             // worksheet fails. The reason lacks the "Cannot open" prefix, which is why the batch
             // tool test skips this case.
             BiffBuilder builder;
             builder.AddSheet(QStringLiteral("Chart1"), 2);
             return Stream(d, builder.Build());
         },
         Answer::CannotOpen, QStringLiteral("Invalid index.")},
        {"EmptyWorksheet", [](const TempDir& d) { return Stream(d, OneSheet({})); }, Answer::NoData},
        {"FolderNamedLikeTheWorkbook",
         [](const TempDir& d) {
             const QString path = d.Path(QStringLiteral("TAG File Default Values.xls"));
             QDir().mkpath(path);
             return path;
         },
         Answer::CannotOpen, Refused("it is a folder, not a file")},
        {"MissingFile", [](const TempDir& d) { return d.Path(QStringLiteral("TAG File Default Values.xls")); },
         Answer::CannotOpen, Refused(kMissingFileText)},
    };
}

// Builds the line that the recording user interface logs for a case, prefix included. The batch
// tool test reuses it and cuts the reason out after the blank line, so that blank line has to
// stay.
QString Message(const HostileCase& c, const QString& path)
{
    switch (c.answer) {
    case Answer::Read: return {};
    // The reason is copied because replace changes the string in place and the case is constant.
    // Replacing also leaves reasons without placeholders as they are. The bound is shifted from
    // bytes to whole MB; by the rule in the message, a file of 1 MB gives 130.
    case Answer::CannotOpen:
        // The fixed text, a blank line, then the reader's reason.
        // %2: the memory bound for the file's size, in MB.
        return QStringLiteral("ShowMessage: Unable to open excel file: %1\n\n").arg(path) +
               QString(c.reason)
                   .replace(QStringLiteral("%1"), path)
                   .replace(QStringLiteral("%2"),
                            QString::number(OpeningMemoryBound::LimitFor(QFileInfo(path).size()) >> 20));
    // Expected where the block around A1 holds too little: A1 is empty or stands alone, even if
    // the sheet has cells elsewhere.
    case Answer::NoData: return QStringLiteral("ShowMessage: No Data in Excel file: ") + path;
    case Answer::WrongRows:
        return QStringLiteral("ErrorDialog: Error: Wrong Number of Rows in TAG File:\n") + path +
               QStringLiteral("\nSelect Another TAG File.");
    }
    return {};
}

// Gives each test a folder of its own, so a pipe, folder or file left by one case cannot reach the
// next.
class HostileWorkbook : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { RegisterSpreadsheetApplication(); }
    TempDir dir;
};

// Makes the file in the test process and reads it in a child, which sends back its messages, a
// status line and its memory rise as one text. A crash or a refused allocation thus ends the
// child, and the parent reports it under the name of the case.
TEST_P(HostileWorkbook, GetsTheReadersMessageWithinBoundedMemory)
{
    const HostileCase& c = GetParam();
    // Only the case whose refusal depends on measured memory is skipped; the others still check
    // their messages under AddressSanitizer.
    if (kUnderAddressSanitizer && c.reason.contains(QLatin1String("memory")))
        GTEST_SKIP() << "under AddressSanitizer the memory a reading takes is not measured";
    const QString path = c.make(dir);

    const ChildOutcome outcome = RunInChild([&] {
        // If the limit cannot be set, this text becomes the only field of the answer. The parent
        // takes it off as the memory figure, finds no messages left, and the comparison fails with
        // the status line missing.
        if (kChildLimits && !kUnderAddressSanitizer && !LimitAddressSpace(std::uint64_t{1} << 30))
            return QByteArray("the address-space limit was refused");
        // Taken before the reading starts, so that memory the child already holds is not charged
        // to the file. If the figure is unavailable, 0 makes the whole peak count, which can only
        // tighten the check.
        const uint64_t before = ResidentBytes().value_or(0);
        // The table is shared by the whole process. Emptying it keeps values from an earlier case
        // out of this one where the child is not a process of its own.
        TheDefaultParameterTable() = DefaultParameterTable{};
        RecordingUserInterface ui;
        const bool read = ReadDefaultValuesWorkbook(path, ui);
        // Grouped by kind, not in order of appearance. That is enough here, since a case expects
        // one message at most; a second one of either kind makes the comparison fail.
        QStringList messages = ui.Lines(QStringLiteral("ShowMessage: ")) + ui.Lines(QStringLiteral("ErrorDialog: "));
        // Checked after the reader has returned, so "released=1" means that it let go of its
        // spreadsheet handles on the failing ways out too.
        messages << QStringLiteral("read=%1 released=%2").arg(read).arg(AllHandlesEmpty());
        // How far the resident memory rose above what the child started with, at its peak.
        const uint64_t peak = PeakResidentBytes();
        // The figures are unsigned: a peak below the starting value would wrap to a huge number,
        // so it counts as 0. This field has to stay last, because the parent takes it off the end.
        messages << QString::number(peak > before ? peak - before : 0);
        // The messages contain line breaks themselves, so the fields are joined with the control
        // character 0x1E.
        return messages.join(QChar(0x1E)).toUtf8();
    });

    ASSERT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal;
    QStringList expected;
    if (c.answer != Answer::Read) expected << Message(c, path);
    expected << QStringLiteral("read=%1 released=1").arg(c.answer == Answer::Read);
    QStringList answered = QString::fromUtf8(outcome.output).split(QChar(0x1E));
    // Removes the memory figure, which differs from run to run, so that the rest can be compared
    // exactly.
    const uint64_t rise = answered.isEmpty() ? 0 : answered.takeLast().toULongLong();
    EXPECT_EQ(answered, expected);
    // The bound that the readers keep to, whatever the file claims or holds.
    const QFileInfo file(path);
    // A folder, pipe, device or missing path counts as size 0 and gets the smallest bound.
    const uint64_t bound = OpeningMemoryBound::LimitFor(file.isFile() ? static_cast<uint64_t>(file.size()) : 0);
    // (In one process, as on Windows, the peak is that of every case before too.)
    if (!kUnderAddressSanitizer && kChildLimits) {
        EXPECT_LE(rise, bound) << "the reading took " << (rise >> 20) << " MB, more than " << (bound >> 20) << " MB";
        // A tighter limit for a case that would pass the general bound even if it wasted memory:
        // 28 MB against more than 100 MB.
        if (c.mostMegabytes > 0) {
            EXPECT_LE(rise >> 20, c.mostMegabytes) << "the reading took more than it needs";
        }
    }
}

// The same files given to the batch tool as the existing TAG file of an update: the tool fails
// with the reader's reason, and the file at the output path stays as it was.
TEST_P(HostileWorkbook, AsTheExistingTagFileLeavesTheOutputUntouched)
{
    const HostileCase& c = GetParam();
    // Leaves the cases that the spreadsheet reader itself refuses. NoData and WrongRows are
    // answers of the default values reader and do not apply to a file given as the existing TAG
    // file.
    if (c.answer != Answer::CannotOpen || !c.reason.startsWith(QLatin1String("Cannot open")))
        GTEST_SKIP() << "read, or refused by the update command rather than by the reader";
    if (kUnderAddressSanitizer && c.reason.contains(QLatin1String("memory")))
        GTEST_SKIP() << "under AddressSanitizer the memory a reading takes is not measured";
    const QString path = c.make(dir);
    // The good defaults workbook needs a name of its own; under the usual one it would overwrite
    // the hostile file made just before.
    const QString defaults = dir.Path(QStringLiteral("defaults.xls"));
    WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
    const QString tagList = dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nFIC101\r\n");
    const QByteArray before = "the file a user had\r\n";
    const QString output = dir.Write(QStringLiteral("out.csv"), before);
    // Lists the test folder by way of the parent of a made-up name; no file "x" has to exist.
    // Hidden and system entries are included so that a temporary file with a leading dot, or a
    // pipe, is seen as well.
    const auto Entries = [this] {
        return QDir(QFileInfo(dir.Path(QStringLiteral("x"))).path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList entries = Entries();

    const ChildOutcome outcome = RunInChild([&] {
        if (kChildLimits && !kUnderAddressSanitizer && !LimitAddressSpace(std::uint64_t{1} << 30))
            return QByteArray("the address-space limit was refused");
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        // The hostile path follows --update as the existing file, while the output is a different
        // file, so a change to the output can only come from the tool's own writing.
        const int status = RunBatchTool({QStringLiteral("tagfilegen"), QStringLiteral("--update"), path,
                                         QStringLiteral("--defaults"), defaults, tagList, output},
                                        out, err, false);
        // The stream was written and is now read: it has to be flushed and set back to the start
        // first, or the loop would find nothing.
        std::fflush(err);
        std::rewind(err);
        QByteArray text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;)
            text.append(buffer, static_cast<qsizetype>(n));
        std::fclose(out);
        std::fclose(err);
        // The exit status goes first on a line of its own, so the parent can check both in one
        // text.
        return QByteArray::number(status) + '\n' + text;
    });

    ASSERT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal;
    const QString printed = QString::fromLocal8Bit(outcome.output);
    // The line break belongs to the check: a status of 10 or more that starts with 1 does not pass
    // for 1.
    EXPECT_TRUE(printed.startsWith(QLatin1String("1\n"))) << printed.toStdString();
    // Takes all that follows the first blank line, which drops the wording of the default values
    // reader. The tool may put its own words around the reason, hence a search and not a
    // comparison.
    const QString reason = Message(c, path).section(QStringLiteral("\n\n"), 1);
    EXPECT_TRUE(printed.contains(reason)) << printed.toStdString() << "\nwithout\n" << reason.toStdString();
    EXPECT_EQ(TempDir::Read(output), before);
    // Compared with the listing taken before the run, when the hostile file, the defaults, the tag
    // list and the output were already there.
    EXPECT_EQ(Entries(), entries) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileWorkbook, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             // The case name becomes part of the test name, so it has to be unique
                             // and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
