/*
 * Writes TAG files as comma-separated text into a temporary folder and compares them byte for byte
 * with a text that the tests build themselves. The fixture supplies the folder, a user interface
 * that records status messages, and a numbered parameter table that a test may alter before it
 * writes. One heading line with the tags is followed by a line per parameter, with the default
 * repeated for each tag. Quoting is checked first on single fields and then in a whole file. The
 * failure tests look at the exception and then at the folder, where an earlier file must be
 * unchanged and nothing else left behind. For long lists the text is also taken piece by piece
 * through a callback, without a file.
 */
#include "tagfile/TagCsvWriter.h"

#include "defaults/DefaultParameterTable.h"
#include "platform/Exception.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A table whose parameter k is named "Name k+1" with the default "Dk+1".
DefaultParameterTable NumberedTable()
{
    DefaultParameterTable table;
    // The index runs from 0 but the texts count from 1, so DefaultValues[5] belongs to "Name 6"
    // and the last entry is "Name 104" with "D104". The literals in the tests depend on this
    // shift.
    for (int k = 0; k < kParameterCount; ++k) {
        table.ParameterNames[k] = "Name " + std::to_string(k + 1);
        table.DefaultValues[k] = "D" + std::to_string(k + 1);
    }
    return table;
}

// The expected file, built line by line the plain way.
QByteArray ExpectedFile(const std::string& heading, const DefaultParameterTable& table, int tagCount)
{
    // The caller passes the heading complete, and nothing is quoted here. This works only while
    // names and defaults hold no comma, double quote or line break; the test with such texts
    // compares with literals instead. With tagCount 3 the first parameter gives "Name 1,D1,D1,D1".
    std::string text = heading + "\r\n";
    for (int k = 0; k < kParameterCount; ++k) {
        text += table.ParameterNames[k];
        for (int t = 0; t < tagCount; ++t) text += "," + table.DefaultValues[k];
        text += "\r\n";
    }
    return QByteArray::fromStdString(text);
}

// GoogleTest makes a new fixture object for each test, so a changed default in table_ or an entry
// in the log doesn't reach the next test.
class TagCsvWriterTest : public testing::Test {
protected:
    TempDir dir_;
    RecordingUserInterface ui_;
    DefaultParameterTable table_ = NumberedTable();
};

TEST_F(TagCsvWriterTest, OneTagGivesTheNameAndDefaultOfEveryParameter)
{
    const QString path = dir_.Path("TAGS.csv");
    WriteTagCsv(path, {"T1"}, table_, ui_);
    const QByteArray bytes = TempDir::Read(path);
    EXPECT_EQ(bytes, ExpectedFile("TAG,T1", table_, 1));
    // The literal start and end pin the format without the help of ExpectedFile, which could share
    // a mistake with the writer.
    EXPECT_TRUE(bytes.startsWith("TAG,T1\r\nName 1,D1\r\nName 2,D2\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\nName 104,D104\r\n"));
    // Comparing the whole log shows that this one status is all the user interface was told. The
    // folder listing in the next line would reveal a temporary file left beside the result.
    EXPECT_EQ(ui_.log, QStringList{"Status: Creating TAG File: \"TAGS.csv\" - Please Wait..."});
    EXPECT_EQ(dir_.Entries(), QStringList{"TAGS.csv"});
}

TEST_F(TagCsvWriterTest, ThreeTagsRepeatTheDefaultAndKeepTagOrderAndDuplicates)
{
    // An empty default still takes its place: with three tags the line becomes "Name 6,,,", one
    // comma per tag, so the columns stay aligned.
    table_.DefaultValues[5] = "";
    table_.DefaultValues[6] = "0.5";
    table_.DefaultValues[7] = "\x80 \xE9";  // ANSI bytes go out unconverted
    const QString path = dir_.Path("out.txt");
    WriteTagCsv(path, {"B", "A", "B"}, table_, ui_);
    const QByteArray bytes = TempDir::Read(path);
    EXPECT_EQ(bytes, ExpectedFile("TAG,B,A,B", table_, 3));
    EXPECT_TRUE(bytes.contains("\r\nName 6,,,\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nName 7,0.5,0.5,0.5\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nName 8,\x80 \xE9,\x80 \xE9,\x80 \xE9\r\n"));
}

TEST_F(TagCsvWriterTest, AlwaysWrites105LinesEndingInCrLf)
{
    for (int tagCount : {1, 2, 50}) {
        SCOPED_TRACE(tagCount);
        TagList tags(static_cast<size_t>(tagCount), "T");
        // The same path serves all three counts, so the second and third rounds also replace an
        // existing file.
        const QString path = dir_.Path("Lines");
        WriteTagCsv(path, tags, table_, ui_);
        const QByteArray bytes = TempDir::Read(path);
        // The 105 lines are the heading and 104 parameters, whatever the number of tags. Equal
        // counts for the pair, for LF and for CR prove that neither character occurs on its own.
        EXPECT_EQ(bytes.count("\r\n"), 105);
        EXPECT_EQ(bytes.count('\n'), 105);
        EXPECT_EQ(bytes.count('\r'), 105);
        EXPECT_TRUE(bytes.endsWith("D104\r\n"));
        // These three bytes are the UTF-8 byte order mark, which would otherwise become part of
        // the first field, TAG.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    }
}

TEST_F(TagCsvWriterTest, OverwritesALongerFileCompletely)
{
    // The new file is under 2 KB, so if the old 100,000 bytes were written over without being cut
    // off, a tail of x would remain and the comparison would fail.
    const QString path = dir_.Write("TAGS.csv", QByteArray(100000, 'x'));
    WriteTagCsv(path, {"T1"}, table_, ui_);
    EXPECT_EQ(TempDir::Read(path), ExpectedFile("TAG,T1", table_, 1));
    EXPECT_EQ(dir_.Entries(), QStringList{"TAGS.csv"});
}

TEST_F(TagCsvWriterTest, StatusNamesTheFileWithoutItsFolder)
{
    // The folder has to exist first, because the writer reports a missing folder as an error and
    // doesn't create it.
    QDir(dir_.Path("")).mkdir("sub");
    WriteTagCsv(dir_.Path("sub/Plant \xC3\xA9.TXT"), {"T1"}, table_, ui_);
    EXPECT_EQ(ui_.statusText, QString::fromUtf8("Creating TAG File: \"Plant \xC3\xA9.TXT\" - Please Wait..."));
}

// ---- fields that need quotes ----

struct FieldCase {
    const char* name;
    std::string_view text;
    std::string_view field;
};

// Comma, double quote, CR and LF bring quotes; blanks, semicolons, tabs and bytes above 127 don't.
// A lone double quote becomes four: it is doubled, and a pair goes around it.
const FieldCase kFieldCases[] = {
    {"plain", "T1.PV", "T1.PV"},
    {"empty", "", ""},
    {"spaces_kept", " a b ", " a b "},
    {"ansi_bytes_kept", "\x80\xE9", "\x80\xE9"},
    {"semicolon_and_tab_kept", "a;b\tc", "a;b\tc"},
    {"comma", "0,5", "\"0,5\""},
    {"double_quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"lone_double_quote", "\"", "\"\"\"\""},
    {"carriage_return", "a\rb", "\"a\rb\""},
    {"line_feed", "a\nb", "\"a\nb\""},
};

class CsvFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesOnlyWhatWouldSplitTheField) { EXPECT_EQ(CsvField(GetParam().text), GetParam().field); }

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores and wants each name once.
INSTANTIATE_TEST_SUITE_P(TagCsv, CsvFieldTest, testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TagCsvWriterTest, QuotesTagNamesParameterNamesAndDefaults)
{
    table_.ParameterNames[0] = "Gain, P";
    table_.DefaultValues[0] = "0,5";
    table_.DefaultValues[1] = "a\"b";
    const QString path = dir_.Path("q.csv");
    WriteTagCsv(path, {"T,1", "T\"2"}, table_, ui_);
    const QByteArray bytes = TempDir::Read(path);
    EXPECT_TRUE(
        bytes.startsWith("TAG,\"T,1\",\"T\"\"2\"\r\n"
                         "\"Gain, P\",\"0,5\",\"0,5\"\r\n"
                         "Name 2,\"a\"\"b\",\"a\"\"b\"\r\n"
                         "Name 3,D3,D3\r\n"));
}

// ---- failures ----

TEST_F(TagCsvWriterTest, MissingFolderRaisesTheCreateErrorWithTheSystemsReason)
{
    const QString path = dir_.Path("no such folder/TAGS.csv");
    try {
        WriteTagCsv(path, {"T1"}, table_, ui_);
        // Reached only when the write returns without an exception; without it such a run would
        // pass unnoticed.
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file \"" + path + "\". No such file or directory");
    }
    EXPECT_TRUE(dir_.Entries().isEmpty());
    // The status is set before the file is opened, so it is there even though the creation failed.
    EXPECT_EQ(ui_.statusText, "Creating TAG File: \"TAGS.csv\" - Please Wait...");
}

TEST_F(TagCsvWriterTest, FolderAtThePathRaisesTheCreateError)
{
    const QString path = dir_.Path("TAGS.csv");
    ASSERT_TRUE(QDir().mkdir(path));
    try {
        WriteTagCsv(path, {"T1"}, table_, ui_);
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file \"" + path + "\". Is a directory");
    }
    EXPECT_EQ(dir_.Entries(), QStringList{"TAGS.csv"});
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(TagCsvWriterTest, FailedWriteLeavesTheEarlierFileUnchangedAndNoTemporaryFile)
{
    if (!kFileSizeLimits) GTEST_SKIP() << kNoFileSizeLimit;
    const QByteArray earlier("TAG,OLD\r\n");
    const QString path = dir_.Write("TAGS.csv", earlier);
    {
        FileSizeLimit limit(64);
        try {
            WriteTagCsv(path, {"T1", "T2"}, table_, ui_);
            FAIL() << "no error";
        } catch (const EFCreateError& error) {
            EXPECT_TRUE(error.Message().startsWith("Cannot create file \"" + path + "\". ")) << error.what();
            EXPECT_TRUE(error.Message().endsWith("File too large")) << error.what();
        }
    }
    EXPECT_EQ(TempDir::Read(path), earlier);
    EXPECT_EQ(dir_.Entries(), QStringList{"TAGS.csv"});
}

// A list long enough that its file goes out in many pieces.
TagList ManyTags(int count)
{
    // Starting at 100000 keeps the number at six digits, so each name has 14 characters and a
    // field with its comma has 15 bytes.
    TagList tags;
    for (int t = 0; t < count; ++t) tags.push_back("AREA_FIC" + std::to_string(100000 + t));
    return tags;
}

TEST_F(TagCsvWriterTest, AFileOfManyPiecesIsTheWholeTextAndNoPieceHoldsMoreThanItsShare)
{
    const int count = 20000;  // about 2.3 MB
    const TagList tags = ManyTags(count);
    std::string heading = "TAG";
    for (const AnsiString& tag : tags) heading += "," + tag;
    const QByteArray expected = ExpectedFile(heading, table_, count);

    std::vector<size_t> pieces;
    AnsiString streamed;
    // The callback copies each piece while it has it and notes the size, so the joined text can be
    // compared as a whole, wherever the cuts fall.
    WriteTagCsvText(tags, table_, nullptr, [&](std::string_view piece) {
        pieces.push_back(piece.size());
        streamed.append(piece);
    });
    EXPECT_EQ(QByteArray::fromStdString(streamed), expected);
    // More than 30 pieces show that the text is handed over in parts and isn't first gathered into
    // one string. The bound of 65,536 + 32 bytes leaves room for the field that fills the piece,
    // here at most 15 bytes with its comma.
    EXPECT_GT(pieces.size(), 30u);
    // A piece ends at the first field that fills 64 KiB: it holds at most one field more.
    for (size_t size : pieces) EXPECT_LE(size, (size_t{1} << 16) + 32);

    const QString path = dir_.Path("TAGS.csv");
    WriteTagCsv(path, tags, table_, ui_);
    EXPECT_EQ(TempDir::Read(path), expected);
    EXPECT_EQ(dir_.Entries(), QStringList{"TAGS.csv"});
}

TEST_F(TagCsvWriterTest, AWriteThatFailsAfterTheFirstPiecesLeavesTheEarlierFileAndNoTemporaryFile)
{
    if (!kFileSizeLimits) GTEST_SKIP() << kNoFileSizeLimit;
    const QByteArray earlier("TAG,OLD\r\n");
    const QString path = dir_.Write("TAGS.csv", earlier);
    {
        // The limit is 307,200 bytes. The heading alone takes 3 + 20,000 × 15 + 2 = 300,005, so
        // the limit falls within the first parameter's line, after four pieces of 64 KiB.
        FileSizeLimit limit(300 * 1024);  // several pieces go out before the limit is met
        try {
            WriteTagCsv(path, ManyTags(20000), table_, ui_);
            FAIL() << "no error";
        } catch (const EFCreateError& error) {
            EXPECT_TRUE(error.Message().endsWith("File too large")) << error.what();
        }
    }
    EXPECT_EQ(TempDir::Read(path), earlier);
    EXPECT_EQ(dir_.Entries(), QStringList{"TAGS.csv"});
}

}  // namespace
