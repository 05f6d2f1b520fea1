/*
 * Checks how a tag list file is turned into tag names, first from bytes alone and then from a file
 * on disk. ParseTagList is run through a table of texts and tells a valid list from an empty or
 * invalid one. ReadTagList gets its file from a temporary folder, and its messages are read from
 * the log of a recording user interface: none on success, one error dialog naming the path on
 * failure.
 */
#include "tagfile/TagList.h"

#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <string>

namespace {

using namespace std::string_view_literals;

// The bytes are a string_view so that a case can contain a NUL. Such literals need the sv suffix,
// because a plain literal would be cut at its first NUL.
struct ParseCase {
    const char* name;
    std::string_view bytes;
    TagListProblem problem;
    TagList tags;
};

// Blanks and control characters such as 0x01 and 0x1F are trimmed at both ends of a line, but the
// byte 0xA0 is kept. The header must be the first line with its exact spelling, so even an empty
// line before it makes the list invalid. In the NUL case the literal is split before the 2, since
// "\02" would be read as a single octal escape.
const ParseCase kParseCases[] = {
    {"crlf_lines", "[Tarvelo OPCTags List]\r\nT1\r\nT2\r\n", TagListProblem::None, {"T1", "T2"}},
    {"lf_lines", "[Tarvelo OPCTags List]\nT1\nT2", TagListProblem::None, {"T1", "T2"}},
    {"lone_cr_lines", "[Tarvelo OPCTags List]\rT1\rT2\r", TagListProblem::None, {"T1", "T2"}},
    {"mixed_line_ends", "[Tarvelo OPCTags List]\n\rT1\r\n\nT2\r\r", TagListProblem::None, {"T1", "T2"}},
    {"header_with_blanks_around", " \t[Tarvelo OPCTags List]  \x01\r\nT1\r\n", TagListProblem::None, {"T1"}},
    {"tags_trimmed", "[Tarvelo OPCTags List]\r\n  T1\t\r\n\tT 2 \x1F\r\n", TagListProblem::None, {"T1", "T 2"}},
    {"blank_lines_anywhere",
     "[Tarvelo OPCTags List]\r\n\r\n \r\n\t\r\nT1\r\n\r\n\r\nT2\r\n \r\n",
     TagListProblem::None,
     {"T1", "T2"}},
    {"duplicates_kept_in_file_order", "[Tarvelo OPCTags List]\nB\nA\nB\n", TagListProblem::None, {"B", "A", "B"}},
    {"no_further_syntax",
     "[Tarvelo OPCTags List]\n[Other]\nKey=Value\n;comment\n",
     TagListProblem::None,
     {"[Other]", "Key=Value", ";comment"}},
    {"ansi_bytes_kept", "[Tarvelo OPCTags List]\n\x80T\xE9\xA0\n", TagListProblem::None, {"\x80T\xE9\xA0"}},
    {"nul_ends_the_text",
     "[Tarvelo OPCTags List]\nT1\nT\0"
     "2\nT3\n"sv,
     TagListProblem::None,
     {"T1", "T"}},
    {"header_only", "[Tarvelo OPCTags List]", TagListProblem::Empty, {}},
    {"header_and_line_end", "[Tarvelo OPCTags List]\r\n", TagListProblem::Empty, {}},
    {"header_and_blank_lines", "[Tarvelo OPCTags List]\r\n  \r\n\t\r\n", TagListProblem::Empty, {}},
    {"nul_right_after_header", "[Tarvelo OPCTags List]\r\n\0T1\r\n"sv, TagListProblem::Empty, {}},
    {"header_other_case", "[tarvelo opctags list]\nT1\n", TagListProblem::Invalid, {}},
    {"header_extra_space", "[Tarvelo  OPCTags List]\nT1\n", TagListProblem::Invalid, {}},
    {"header_missing_space", "[Tarvelo OPCTagsList]\nT1\n", TagListProblem::Invalid, {}},
    {"blank_first_line", "\r\n[Tarvelo OPCTags List]\r\nT1\r\n", TagListProblem::Invalid, {}},
    {"byte_order_mark", "\xEF\xBB\xBF[Tarvelo OPCTags List]\r\nT1\r\n", TagListProblem::Invalid, {}},
    {"header_not_first", "T1\n[Tarvelo OPCTags List]\n", TagListProblem::Invalid, {}},
    {"no_bytes", "", TagListProblem::Invalid, {}},
    {"first_byte_nul", "\0[Tarvelo OPCTags List]\nT1\n"sv, TagListProblem::Invalid, {}},
};

class ParseTagListTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTagListTest, ReadsTheTagNames)
{
    // Starts with an old entry to show that the list is replaced and not added to, and that it
    // ends up empty when the text is empty or invalid.
    TagList tags{"left over"};
    EXPECT_EQ(ParseTagList(GetParam().bytes, tags), GetParam().problem);
    EXPECT_EQ(tags, GetParam().tags);
}

// Names each test after its case; GoogleTest needs these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(TagList, ParseTagListTest, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- reading the file ----

class ReadTagListTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so folder and log start out fresh.
    TempDir dir_;
    RecordingUserInterface ui_;
};

TEST_F(ReadTagListTest, ReadsAValidFileWithoutAnyMessage)
{
    // The second tag has blanks around it and one inside; only the outer ones are removed.
    const QString path = dir_.Write("OPCTagsList.INI", "[Tarvelo OPCTags List]\r\nFIC101\r\n  TIC 7 \r\n");
    const std::optional<TagList> tags = ReadTagList(path, ui_);
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(*tags, (TagList{"FIC101", "TIC 7"}));
    EXPECT_TRUE(ui_.log.isEmpty());
}

struct FileCase {
    const char* name;
    const char* fileName;  // created with the bytes unless null
    std::string_view bytes;
    const char* message;  // followed by the path
};

// Three messages cover the failures: a file that cannot be read, a wrong first line, and a right
// header with no tag after it. A file of zero bytes has no header, so it is invalid and not empty.
const FileCase kFileCases[] = {
    {"missing_file", nullptr, "", "Error reading file\n"},
    {"invalid_header", "Bad.INI", "[Tarvelo OPCTags]\r\nT1\r\n", "Invalid Tarvelo OPCTags List File:\n"},
    {"byte_order_mark", "Bom.INI", "\xEF\xBB\xBF[Tarvelo OPCTags List]\r\nT1\r\n",
     "Invalid Tarvelo OPCTags List File:\n"},
    {"zero_bytes", "Zero.INI", "", "Invalid Tarvelo OPCTags List File:\n"},
    {"first_byte_nul", "NulByte.INI", "\0\r\n"sv, "Invalid Tarvelo OPCTags List File:\n"},
    {"header_only", "Empty.INI", "[Tarvelo OPCTags List]\r\n\r\n", "Tarvelo OPCTags List is empty:\n"},
};

// Takes folder and log from the fixture above and adds only the parameter, which is why it uses
// WithParamInterface and not TestWithParam, itself a Test.
class ReadTagListFailureTest : public ReadTagListTest, public testing::WithParamInterface<FileCase> {};

TEST_P(ReadTagListFailureTest, ShowsTheErrorDialogNamingThePath)
{
    const FileCase& c = GetParam();
    // The size is passed along because the bytes may begin with a NUL; taken as a C string, that
    // case would write an empty file. A null file name means that nothing is created and the path
    // leads nowhere.
    const QString path = c.fileName ? dir_.Write(c.fileName, QByteArray(c.bytes.data(), qsizetype(c.bytes.size())))
                                    : dir_.Path("Missing.INI");
    EXPECT_FALSE(ReadTagList(path, ui_).has_value());
    // Compares the whole log, so a second message would fail the test too.
    EXPECT_EQ(ui_.log, QStringList{"ErrorDialog: " + QString::fromLatin1(c.message) + path});
}

INSTANTIATE_TEST_SUITE_P(TagList, ReadTagListFailureTest, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTagListTest, FolderAtThePathCannotBeRead)
{
    const QString path = dir_.Path("Folder.INI");
    // The path exists but is a folder, so a check for existence alone would not catch it. The
    // message is the one for a missing file.
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_FALSE(ReadTagList(path, ui_).has_value());
    EXPECT_EQ(ui_.log, QStringList{"ErrorDialog: Error reading file\n" + path});
}

TEST_F(ReadTagListTest, PathInTheMessageIsThePathAsGiven)
{
    // A path with a "." step and a non-ASCII name is named exactly as the caller gave it.
    const QString path = dir_.Write(QString::fromUtf8("Ta\xC3\xABl.INI"), "x\r\n");
    // Leads to the same file through an extra "/./" step. If the path were normalised before the
    // message is built, the step would vanish and the comparison would fail.
    const QString odd = QFileInfo(path).absolutePath() + "/./" + QFileInfo(path).fileName();
    EXPECT_FALSE(ReadTagList(odd, ui_).has_value());
    EXPECT_EQ(ui_.log, QStringList{"ErrorDialog: Invalid Tarvelo OPCTags List File:\n" + odd});
}

}  // namespace
