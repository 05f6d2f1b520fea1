/*
 * Drives a spreadsheet engine through late-bound property gets, puts and method calls, and checks
 * the application, its workbooks and their worksheets from creation to quitting. Each test starts
 * from the fixture's app, books, book and sheet: one open workbook with one sheet. Calls that are
 * expected to fail are wrapped in lambdas for ErrorOf, which hands back the EOleSysError so that
 * its code, and sometimes its message, can be compared. Closing a workbook or quitting leaves the
 * Variants held here in place but cuts them off from their objects, so later calls through them
 * must fail with kDisconnected.
 */
#include "support/EngineFixture.h"

#include "automation/Variant.h"
#include "support/TempDir.h"

#include <QFile>
#include <functional>

namespace {

using ApplicationTest = EngineTest;

// The first two expectations pin the starting values, so each put below flips its property and a
// put without effect would show.
TEST_F(ApplicationTest, PropertiesKeepWhatIsPut)
{
    EXPECT_FALSE(GetProperty(app, "Visible").AsBool());
    EXPECT_TRUE(GetProperty(app, "DisplayAlerts").AsBool());
    PutProperty(app, "Visible", Variant(true));
    PutProperty(app, "DisplayAlerts", Variant(false));
    EXPECT_TRUE(GetProperty(app, "Visible").AsBool());
    EXPECT_FALSE(GetProperty(app, "DisplayAlerts").AsBool());
}

TEST_F(ApplicationTest, ANewWorkbookHasOneEmptySheetWithTheXlsxLimits)
{
    const Variant sheets = GetProperty(book, "Worksheets");
    EXPECT_EQ(GetProperty(sheets, "Count").AsInt(), 1);
    EXPECT_EQ(GetProperty(sheet, "Name").AsString(), QStringLiteral("Sheet1"));
    // XFD is column 24 * 676 + 6 * 26 + 4 = 16384.
    EXPECT_EQ(AddressOf(GetProperty(sheet, "Cells")), QStringLiteral("$A$1:$XFD$1048576"));
    // Items count from 1, so with a single sheet 2 is the first index out of range.
    EXPECT_EQ(ErrorOf([&] { GetProperty(sheets, "Item", {Variant(int32_t{2})}); }).ErrorCode(), hresult::kBadIndex);
}

TEST_F(ApplicationTest, AWorksheetIsAddedAfterTheLastAndRenamedUnderTheWorkbooksRules)
{
    const Variant sheets = GetProperty(book, "Worksheets");
    // The first argument is the sheet to add before, left out here with an empty Variant; the
    // second is the sheet to add after, which has to be the last one.
    const Variant added = CallMethod(sheets, "Add", {Variant(), sheet});
    EXPECT_EQ(GetProperty(sheets, "Count").AsInt(), 2);
    EXPECT_EQ(GetProperty(added, "Name").AsString(), QStringLiteral("Sheet2"));
    PutProperty(added, "Name", Variant(QStringLiteral("Notes")));
    EXPECT_EQ(GetProperty(GetProperty(sheets, "Item", {Variant(int32_t{2})}), "Name").AsString(),
              QStringLiteral("Notes"));
    // The search for a taken name must leave out the sheet being renamed, or this put would throw
    // and end the test.
    PutProperty(sheet, "Name", Variant(QStringLiteral("sheet1")));  // its own name in another case

    // The calls are only stored here and run in the loop, after both sheets have their names.
    // "NOTES" clashes with the second sheet's "Notes", and the last case fails because that second
    // sheet now follows the first.
    const struct {
        const char* name;
        std::function<void()> call;
    } refused[] = {
        {"a name taken, in any case", [&] { PutProperty(sheet, "Name", Variant(QStringLiteral("NOTES"))); }},
        {"a name with a colon", [&] { PutProperty(added, "Name", Variant(QStringLiteral("a:b"))); }},
        {"an empty name", [&] { PutProperty(added, "Name", Variant(QString())); }},
        {"before a sheet",
         [&] {
             CallMethod(sheets, "Add", {sheet, Variant()});
         }},
        {"after a sheet that is not the last",
         [&] {
             CallMethod(sheets, "Add", {Variant(), sheet});
         }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.call).ErrorCode(), hresult::kException);
    }
    // A refused call must change nothing: no third sheet has appeared and the second keeps the
    // name it had before.
    EXPECT_EQ(GetProperty(sheets, "Count").AsInt(), 2);
    EXPECT_EQ(GetProperty(added, "Name").AsString(), QStringLiteral("Notes"));
}

TEST_F(ApplicationTest, WorkbooksCountAndItemFollowAddAndClose)
{
    EXPECT_EQ(GetProperty(books, "Count").AsInt(), 1);
    const Variant second = CallMethod(books, "Add");
    EXPECT_EQ(GetProperty(books, "Count").AsInt(), 2);
    // The new workbook goes to the end of the list, so it is item 2.
    EXPECT_EQ(GetProperty(GetProperty(books, "Item", {Variant(int32_t{2})}), "Name").AsString(),
              GetProperty(second, "Name").AsString());
    // With two workbooks open, 3 is one past the end and 0 is one before the start.
    EXPECT_EQ(ErrorOf([&] { GetProperty(books, "Item", {Variant(int32_t{3})}); }).ErrorCode(), hresult::kBadIndex);
    EXPECT_EQ(ErrorOf([&] { GetProperty(books, "Item", {Variant(int32_t{0})}); }).ErrorCode(), hresult::kBadIndex);

    CallMethod(book, "Close");
    EXPECT_EQ(GetProperty(books, "Count").AsInt(), 1);
    // The closed workbook's objects are gone.
    EXPECT_EQ(ErrorOf([&] { GetProperty(sheet, "Cells"); }).ErrorCode(), hresult::kDisconnected);
    // The workbook's own reference is cut off too, not just those to its sheets.
    EXPECT_EQ(ErrorOf([&] { GetProperty(book, "Worksheets"); }).ErrorCode(), hresult::kDisconnected);
}

TEST_F(ApplicationTest, WorksheetsAreThoseOfTheActiveWorkbook)
{
    // This text marks the first workbook, so reading A1 later tells which workbook the
    // application's Worksheets came from.
    Put(1, 1, "first book");
    // Adding a workbook also makes it the active one, so the lookup below must find an empty A1.
    CallMethod(books, "Add");
    const Variant active = GetProperty(GetProperty(app, "Worksheets"), "Item", {Variant(int32_t{1})});
    EXPECT_TRUE(GetProperty(GetProperty(active, "Range", {Variant(QStringLiteral("A1"))}), "Value").IsEmpty());
    // Closing the active one makes the other active again.
    CallMethod(GetProperty(books, "Item", {Variant(int32_t{2})}), "Close");
    // The sheet is fetched anew because the one in active belonged to the workbook just closed.
    const Variant again = GetProperty(GetProperty(app, "Worksheets"), "Item", {Variant(int32_t{1})});
    EXPECT_EQ(GetProperty(GetProperty(again, "Range", {Variant(QStringLiteral("A1"))}), "Value").AsString(),
              QStringLiteral("first book"));
}

TEST_F(ApplicationTest, NoWorksheetsWithoutAWorkbook)
{
    CallMethod(book, "Close");
    // The application is still running and merely has no active workbook, hence kException and not
    // kDisconnected.
    EXPECT_EQ(ErrorOf([&] { GetProperty(app, "Worksheets"); }).ErrorCode(), hresult::kException);
}

TEST_F(ApplicationTest, AfterQuitEveryObjectIsDisconnected)
{
    // The cell and the worksheets are taken while the application still runs, as they could not be
    // reached after Quit.
    const Variant cell = Cell(1, 1);
    const Variant sheets = GetProperty(book, "Worksheets");
    Quit();
    // The cases cover gets, puts and methods at every level from the application down to a range.
    // No x.xlsx gets written, since SaveAs has to fail on the lost connection.
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"application get", [&] { GetProperty(app, "Visible"); }},
        {"application put", [&] { PutProperty(app, "DisplayAlerts", Variant(false)); }},
        {"second quit", [&] { CallMethod(app, "Quit"); }},
        {"workbooks", [&] { GetProperty(books, "Count"); }},
        {"workbook", [&] { CallMethod(book, "SaveAs", {Variant(QStringLiteral("x.xlsx"))}); }},
        {"worksheets", [&] { GetProperty(sheets, "Item", {Variant(int32_t{1})}); }},
        {"worksheet", [&] { GetProperty(sheet, "Cells"); }},
        {"range", [&] { PutProperty(cell, "Value", Variant(QStringLiteral("x"))); }},
    };
    for (const auto& c : cases) {
        const EOleSysError error = ErrorOf(c.call);
        EXPECT_EQ(error.ErrorCode(), hresult::kDisconnected) << c.name;
        // The text is compared in full because it is the wording Windows gives for this code.
        EXPECT_EQ(error.Message(), QStringLiteral("The object invoked has disconnected from its clients.")) << c.name;
    }
}

TEST_F(ApplicationTest, EachCreateIsANewInstance)
{
    const Variant other = CreateApplication("Excel.Application");
    // A new instance starts without workbooks; the fixture's own workbook must not show up in it.
    EXPECT_EQ(GetProperty(GetProperty(other, "Workbooks"), "Count").AsInt(), 0);
    CallMethod(other, "Quit");
    EXPECT_EQ(GetProperty(books, "Count").AsInt(), 1) << "quitting one instance leaves the other";
}

TEST_F(ApplicationTest, OpeningAMissingFileNamesIt)
{
    TempDir dir;
    // This only names a file in the temporary directory; nothing is written there.
    const QString path = dir.Path(QStringLiteral("TAG File Default Values.xls"));
    const EOleSysError error = ErrorOf([&] { CallMethod(books, "Open", {Variant(path)}); });
    EXPECT_EQ(error.ErrorCode(), hresult::kException);
    EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
    // A failed open must not leave a half-made workbook in the list.
    EXPECT_EQ(GetProperty(books, "Count").AsInt(), 1);
}

// The file's length of 26 bytes is passed to QByteArray along with the text. Without it the array
// would end at the NUL, after ten bytes, and the file would hold nothing but text.
TEST_F(ApplicationTest, OpeningSomethingThatIsNotAWorkbookFails)
{
    TempDir dir;
    // Text would be read as comma-separated values; a NUL byte makes it binary data.
    const QString path = dir.Write(QStringLiteral("notes.xls"), QByteArray("just text,\0not a workbook\n", 26));
    const EOleSysError error = ErrorOf([&] { CallMethod(books, "Open", {Variant(path)}); });
    EXPECT_EQ(error.ErrorCode(), hresult::kException);
    EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
}

}  // namespace
