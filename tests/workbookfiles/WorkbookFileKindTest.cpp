// Workbooks.Open's choice of reader: the file's first bytes decide, never its name.

#include "support/BiffBuilder.h"
#include "support/CompoundFile.h"
#include "support/TempDir.h"
#include "support/ZipArchive.h"

#include "workbook/SpreadsheetError.h"
#include "workbookfiles/WorkbookFileKind.h"
#include "workbookfiles/WorkbookFiles.h"

#include <gtest/gtest.h>
#include <QDir>

#include <functional>

namespace {

// WriteCompoundFile writes to a path, so the bytes take a detour through the folder. The file
// made.xls stays there, under a name that no case uses for its own file.
QByteArray XlsBytes(const TempDir& dir)
{
    BiffBuilder builder;
    builder.Sheet(builder.AddSheet(QStringLiteral("Biff")), biff::Number(0, 0, 1));
    const QString path = dir.Path(QStringLiteral("made.xls"));
    WriteCompoundFile(path, builder.Build());
    return TempDir::Read(path);
}

// The sheet is called "Zip" and the one in XlsBytes "Biff", while a text file's sheet takes the
// file's name: the sheet name thus tells which reader ran.
QByteArray XlsxBytes()
{
    return Package({{"Zip", "worksheets/sheet1.xml"}},
                   {{"xl/worksheets/sheet1.xml", WorksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")}})
        .Bytes();
}

// Each case fills either the sheet or the refusal and leaves the other empty; the test relies on
// that to tell which outcome is expected.
struct SniffCase {
    const char* name;
    QString fileName;
    std::function<QByteArray(const TempDir&)> bytes;
    QString sheet;    // the first sheet's name when the file opens
    QString refusal;  // else what follows the path in the message
};

std::vector<SniffCase> SniffCases()
{
    const QString notAWorkbook =
        QStringLiteral("not a workbook (it is neither an Excel workbook nor comma-separated text)");
    // The two long cases sit on each side of the limit: after 65,535 letters the NUL is the last
    // of the first 65,536 bytes and is refused, after 65,536 letters it is the first byte beyond
    // and passes as text. The case with the NUL in front gives its length, 9, since a QByteArray
    // made from a plain C string would end at the NUL and be empty.
    return {
        {"XlsNamedXls", "book.xls", XlsBytes, "Biff", {}},
        {"XlsNamedCsv", "book.csv", XlsBytes, "Biff", {}},
        {"XlsxNamedXlsx", "book.xlsx", [](const TempDir&) { return XlsxBytes(); }, "Zip", {}},
        {"XlsxNamedXls", "TAG File Default Values.xls", [](const TempDir&) { return XlsxBytes(); }, "Zip", {}},
        {"XlsxWithoutExtension", "book", [](const TempDir&) { return XlsxBytes(); }, "Zip", {}},
        {"TextNamedCsv", "tags.csv", [](const TempDir&) { return QByteArray("TAG,T1\r\n"); }, "tags", {}},
        {"TextNamedXls", "tags.xls", [](const TempDir&) { return QByteArray("TAG,T1\r\n"); }, "tags", {}},
        {"TextNamedXlsx", "tags.xlsx", [](const TempDir&) { return QByteArray("TAG,T1\r\n"); }, "tags", {}},
        {"NulByteFirst", "book.csv", [](const TempDir&) { return QByteArray("\0TAG,T1\r\n", 9); }, {}, notAWorkbook},
        {"NulByteLateInTheFirst64Kb",
         "book.csv",
         [](const TempDir&) { return QByteArray(65535, 'a') + QByteArray(1, '\0'); },
         {},
         notAWorkbook},
        {"NulByteAfterTheFirst64KbIsText",
         "book.csv",
         [](const TempDir&) { return QByteArray(65536, 'a') + QByteArray(1, '\0'); },
         "book",
         {}},
        {"EmptyFile",
         "book.xls",
         [](const TempDir&) { return QByteArray(); },
         {},
         QStringLiteral("the file is empty, so it is not a workbook")},
        {"EncryptedXlsx",
         "book.xlsx",
         [](const TempDir& dir) {
             const QString path = dir.Path(QStringLiteral("encrypted.bin"));
             // A password-protected .xlsx is a compound file, like an .xls, so its first bytes
             // alone do not tell them apart; the stream name "EncryptedPackage" does. The content
             // is mere filler.
             WriteCompoundFile(path, QByteArray(5000, 'x'), "EncryptedPackage");
             return TempDir::Read(path);
         },
         {},
         QStringLiteral("the file is encrypted (it is a password-protected .xlsx workbook)")},
    };
}

// Shows a failing case by its name in place of a dump of its bytes.
void PrintTo(const SniffCase& c, std::ostream* out) { *out << c.name; }

class WorkbookFileKindCase : public ::testing::TestWithParam<SniffCase> {};

TEST_P(WorkbookFileKindCase, TheContentChoosesTheReader)
{
    const SniffCase& c = GetParam();
    TempDir dir;
    const QString path = dir.Write(c.fileName, c.bytes(dir));
    try {
        const auto book = ReadWorkbook(path);
        // Stops the test here if the book is empty, before Sheet(0) is asked for.
        ASSERT_GE(book->SheetCount(), 1u);
        EXPECT_EQ(book->Sheet(0).Name(), c.sheet);
        EXPECT_TRUE(c.refusal.isEmpty()) << "opened, but should be refused";
    } catch (const SpreadsheetError& e) {
        // A file that should have opened has an empty refusal, so an unexpected error fails here
        // and its message is shown.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open \"%1\": %2").arg(path, c.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, WorkbookFileKindCase, ::testing::ValuesIn(SniffCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkbookFileKind, MissingFilesAndFoldersNameThePath)
{
    TempDir dir;
    const QString missing = dir.Path(QStringLiteral("missing.xls"));
    const QString folder = dir.Path(QStringLiteral("folder.xlsx"));
    // The folder carries a workbook's extension, so its name gives no hint that it is not a file.
    QDir().mkdir(folder);
    for (const auto& [path, reason] : {std::pair{missing, QString::fromUtf8(kMissingFileText)},
                                       std::pair{folder, QStringLiteral("it is a folder, not a file")}}) {
        try {
            ReadWorkbook(path);
            // Records the failure without leaving the loop, so the folder is still tried when the
            // missing file goes wrong.
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const SpreadsheetError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot open \"%1\": %2").arg(path, reason));
        }
    }
}

}  // namespace
