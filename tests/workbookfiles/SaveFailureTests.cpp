/*
 * Runs one set of save checks against the .xls and the .xlsx writer in turn. The test parameter
 * supplies the extension, the write function and the cases peculiar to that format, which the
 * tests append to their shared ones. A test puts an earlier file or folder at the target where it
 * needs one, saves over it, then compares three things: the error, the bytes at the target and the
 * folder's listing. The listing is what reveals a temporary file left behind.
 */
#include "SaveFailureTests.h"

#include "SpreadsheetError.h"
#include "support/FileSizeLimit.h"
#include "support/SampleWorkbooks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace writer_test_support;

namespace {

// The parameter is a pointer because the two descriptors are defined elsewhere and hold vectors:
// their addresses are valid during static initialisation, even before the vectors are built. Their
// contents are read once the tests are being set up or run.
class SaveFailureTest : public ::testing::TestWithParam<const WriterUnderTest*> {
protected:
    static const WriterUnderTest& Writer() { return *GetParam(); }
    QString Target(const QString& base = QStringLiteral("book")) const
    {
        return dir_.Path(base + QLatin1Char('.') + QLatin1String(Writer().extension));
    }
    // The message of the SpreadsheetError that the save raises (a failure if it raises none).
    QString SaveError(const WorkbookModel& book, const QString& path) const
    {
        // An exception of another type is not caught here and fails the test by itself.
        try {
            Writer().write(book, path, {});
        } catch (const SpreadsheetError& error) {
            return error.Message();
        }
        // ADD_FAILURE records the failure and goes on, which a function that returns a value
        // needs; the ASSERT macros return nothing and would not compile here.
        ADD_FAILURE() << "the save of " << path.toStdString() << " did not fail";
        return {};
    }
    static std::unique_ptr<WorkbookModel> SmallBook()
    {
        auto book = std::make_unique<WorkbookModel>();
        book->AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits).SetText(0, 0, QStringLiteral("new"));
        return book;
    }

    // The framework builds a new fixture for each test, so the entries listed are those of one
    // test alone.
    TempDir dir_;
};

TEST_P(SaveFailureTest, MissingFolderNamesPathAndReasonAndCreatesNothing)
{
    const QString path = dir_.Path(QStringLiteral("missing/book.") + QLatin1String(Writer().extension));
    const QString message = SaveError(*SmallBook(), path);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(path))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("No such file or directory"))) << message.toStdString();
    // Neither the file nor the folder "missing" may have been made on the way.
    EXPECT_TRUE(dir_.Entries().isEmpty()) << dir_.Entries().join(' ').toStdString();
}

TEST_P(SaveFailureTest, TargetThatIsAFolderStaysAFolder)
{
    const QString path = Target();
    ASSERT_TRUE(QDir().mkdir(path));
    const QString message = SaveError(*SmallBook(), path);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(path))) << message.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
    // A temporary file written beside the folder before the save failed would show up as a second
    // entry.
    EXPECT_EQ(dir_.Entries(), QStringList{QFileInfo(path).fileName()});
}

TEST_P(SaveFailureTest, WriteFailingPartWayLeavesTheEarlierFileAsItWas)
{
    // Without a limit the save would succeed and there would be no failure to look at.
    if (!kFileSizeLimits) GTEST_SKIP() << kNoFileSizeLimit;
    // This cut-off has no reason of its own, so the check below compares just the start of the
    // message.
    std::vector<SaveCutOff> cutOffs = {{"EarlyInTheFile", 20000, {}}};
    cutOffs.insert(cutOffs.end(), Writer().cutOffs.begin(), Writer().cutOffs.end());
    const auto big = TagSizedGrid(256, kBiff8Limits);  // far more than the limits below
    for (const SaveCutOff& cutOff : cutOffs) {
        SCOPED_TRACE(cutOff.name);
        const QString path = Target();
        const QByteArray earlier("the earlier file");
        // Written anew in each round, so that one cut-off's outcome cannot hide behind another's.
        dir_.Write(QFileInfo(path).fileName(), earlier);
        QString message;
        {
            // The inner block confines the limit to the save: the checks, and the next round's
            // write of the earlier file, come after it has ended. The message is declared outside
            // to outlive the block.
            const FileSizeLimit limit(cutOff.limit);
            message = SaveError(*big, path);
        }
        if (cutOff.reason.isEmpty())
            EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(path))) << message.toStdString();
        else
            EXPECT_EQ(message, QStringLiteral("Cannot save \"%1\": %2").arg(path, cutOff.reason));
        EXPECT_EQ(TempDir::Read(path), earlier);
        EXPECT_EQ(dir_.Entries(), QStringList{QFileInfo(path).fileName()});
    }
}

TEST_P(SaveFailureTest, SuccessfulSaveReplacesTheFileWithNothingLeftBehind)
{
    const QString path = Target();
    dir_.Write(QFileInfo(path).fileName(), "the earlier file");
    Writer().write(*SmallBook(), path, {});
    EXPECT_NE(TempDir::Read(path), QByteArray("the earlier file"));
    EXPECT_EQ(dir_.Entries(), QStringList{QFileInfo(path).fileName()});
#ifndef _WIN32
    // A saved workbook gets the permissions of any new file of the user's (Windows gives a new
    // file the folder's access rights).
    const mode_t mask = umask(0);
    // POSIX reads the mask only by setting it, so the line above sets 0 and this one puts the old
    // value back. The mask belongs to the whole process, and the save has already run under the
    // user's own.
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    // With a mask of 022 this expects 0666 & ~022 = 0644. A temporary file created as 0600 and
    // merely renamed into place would fail here.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
#endif
}

// A big workbook keeps its caller answering: the hook is called on the caller's thread while
// the cells are written (every few thousand cells, so at least this many times), and the file
// comes out whole.
TEST_P(SaveFailureTest, WhileBusyIsCalledOnTheCallersThread)
{
    const auto book = TagSizedGrid(250, kBiff8Limits);  // 26,355 cells
    const QString path = Target();
    int calls = 0;
    bool otherThread = false;
    const auto caller = std::this_thread::get_id();
    Writer().write(*book, path, [&] {
        ++calls;
        // Once true it stays true, so a single call from another thread is enough to fail the
        // check.
        otherThread = otherThread || std::this_thread::get_id() != caller;
    });
    EXPECT_GE(calls, 5);
    EXPECT_FALSE(otherThread);
    EXPECT_GT(QFileInfo(path).size(), 100000);
    EXPECT_EQ(dir_.Entries(), QStringList{QFileInfo(path).fileName()});
}

// A hook that fails ends the save: the earlier file stays and nothing is left behind.
TEST_P(SaveFailureTest, WhileBusyFailingEndsTheSaveAndKeepsTheEarlierFile)
{
    const auto book = TagSizedGrid(200, kBiff8Limits);
    const QString path = Target();
    // Written once, before the loop: the second round also relies on the first having left it
    // alone.
    dir_.Write(QFileInfo(path).fileName(), "the earlier file");
    // One failure at the very first call and one after several calls have returned. The grid must
    // be big enough to bring five calls, or nothing is thrown and the check fails.
    for (const int failingCall : {1, 5}) {
        SCOPED_TRACE(failingCall);
        int calls = 0;
        EXPECT_THROW(Writer().write(*book, path,
                                    [&] {
                                        if (++calls == failingCall) throw std::runtime_error("stopped");
                                    }),
                     std::runtime_error);
        EXPECT_EQ(TempDir::Read(path), QByteArray("the earlier file"));
        EXPECT_EQ(dir_.Entries(), QStringList{QFileInfo(path).fileName()});
    }
}

// Workbooks that no workbook file can hold, and those that the writer's own format cannot:
// refused before anything is written.
TEST_P(SaveFailureTest, WorkbookTheFileCannotHoldIsRefusedAndTheEarlierFileStays)
{
    std::vector<SaveRefusal> refusals = {
        {"NoSheet", [](WorkbookModel&) {}, QStringLiteral("the workbook has no worksheet.")},
        {"TextTooLong",
         [](WorkbookModel& book) {
             // Rows and columns count from 0, so (2, 1) is B3. The letter takes one UTF-16 unit
             // but two bytes in UTF-8, so the 32,768 in the message is not a count of bytes.
             book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits)
                 .SetText(2, 1, Repeated(QStringLiteral("é"), 32768));
         },
         QStringLiteral(
             "the cell B3 of the sheet \"Sheet1\" holds a text of 32,768 characters; a cell holds at most 32,767.")},
        {"TextTooLongCountedInUtf16Units",
         [](WorkbookModel& book) {
             // Column 27 is the second with two letters: 0 to 25 are A to Z, 26 is AA and 27 is
             // AB.
             book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits)
                 .SetText(0, 27, Repeated(QStringLiteral("😀"), 32766) + QStringLiteral("ab"));
         },
         QStringLiteral(
             "the cell AB1 of the sheet \"Sheet1\" holds a text of 32,768 characters; a cell holds at most 32,767.")},
        {"NotANumber",
         [](WorkbookModel& book) { book.AddWorksheet(QStringLiteral("S"), kXlsxLimits).Set(0, 0, Cell::Number(NAN)); },
         QStringLiteral("the cell A1 of the sheet \"S\" holds a number that is not finite.")},
        {"Infinity",
         [](WorkbookModel& book) {
             book.AddWorksheet(QStringLiteral("S"), kXlsxLimits).Set(9, 0, Cell::Number(-INFINITY));
         },
         QStringLiteral("the cell A10 of the sheet \"S\" holds a number that is not finite.")},
        {"SheetNameTooLong",
         [](WorkbookModel& book) { book.AddWorksheet(Repeated(QStringLiteral("n"), 32), kXlsxLimits); },
         QStringLiteral(
             "the sheet name \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\" cannot be used in a workbook: a sheet name has "
             "1 to 31 characters, none of them []:*?/\\, and does not begin or end with an apostrophe.")},
        {"SheetNameWithSlash", [](WorkbookModel& book) { book.AddWorksheet(QStringLiteral("a/b"), kXlsxLimits); },
         QStringLiteral(
             "the sheet name \"a/b\" cannot be used in a workbook: a sheet name has 1 to 31 characters, none "
             "of them []:*?/\\, and does not begin or end with an apostrophe.")},
        {"SheetNamesAlikeButForCase",
         [](WorkbookModel& book) {
             book.AddWorksheet(QStringLiteral("Data"), kXlsxLimits);
             // The message quotes the later of the two names, in its own spelling.
             book.AddWorksheet(QStringLiteral("DATA"), kXlsxLimits);
         },
         QStringLiteral("two sheets are named \"DATA\".")},
    };
    // The writer's own refusals go through the same loop, so their reasons too must be the exact
    // text that follows the path.
    refusals.insert(refusals.end(), Writer().refusals.begin(), Writer().refusals.end());
    for (const SaveRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const QString path = Target(QLatin1String(refusal.name));
        dir_.Write(QFileInfo(path).fileName(), "earlier");
        WorkbookModel book;
        // Runs outside SaveError, so the model itself has to accept the contents; the refusal is
        // expected from the save.
        refusal.fill(book);
        EXPECT_EQ(SaveError(book, path), QStringLiteral("Cannot save \"%1\": %2").arg(path, refusal.reason));
        EXPECT_EQ(TempDir::Read(path), QByteArray("earlier"));
        // Removed so that the listing below shows only what the save left, and the next round
        // starts with an empty folder.
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_TRUE(dir_.Entries().isEmpty()) << dir_.Entries().join(' ').toStdString();
    }
}

// The extension becomes the end of the test's name, as in "/xls". The framework accepts only
// letters, digits and underscores there, so it must stay without a dot, which Target adds itself.
INSTANTIATE_TEST_SUITE_P(Writers, SaveFailureTest, ::testing::Values(&kXlsWriterUnderTest, &kXlsxWriterUnderTest),
                         [](const auto& info) { return std::string(info.param->extension); });

}  // namespace
