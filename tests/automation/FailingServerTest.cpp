/*
 * Exercises a substitute spreadsheet server that records the calls made on it and can make a
 * chosen call, or the start itself, fail. A test picks the server's mode through FailingServer
 * first and calls CreateApplication afterwards, because the mode in force decides what that call
 * gives back or throws. NewSheet plays the fixed sequence Visible, Workbooks, Add, Item,
 * Worksheets, Item, and the expected names and counts are derived from it. The record is read
 * through static functions of FailingServer, not through the application object.
 */
#include "support/FailingServer.h"

#include "automation/LateBound.h"
#include "automation/OleError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns a call into its error code so that expectations can compare plain numbers. Success gives
// 0; an exception of another type passes through and fails the test.
int32_t CodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EOleSysError& e) {
        return e.ErrorCode();
    }
    return 0;
}

class FailingServerTest : public ::testing::Test {
protected:
    // The preparation of a new workbook, as the create command makes it.
    static Variant NewSheet(Variant& app)
    {
        // app is an output parameter, filled before any member is called. When a later call
        // throws, the sheet is lost but the caller still holds the application and can quit it.
        app = CreateApplication("Excel.Application");
        PutProperty(app, "Visible", Variant(false));
        const Variant books = GetProperty(app, "Workbooks");
        CallMethod(books, "Add");
        const Variant book = GetProperty(books, "Item", {Variant(int32_t{1})});
        return GetProperty(GetProperty(book, "Worksheets"), "Item", {Variant(int32_t{1})});
    }

    FailingServer::Scope scope;
};

TEST_F(FailingServerTest, PassesCallsOnAndRecordsThem)
{
    FailingServer::Register();
    Variant app;
    const Variant sheet = NewSheet(app);
    PutProperty(GetProperty(GetProperty(sheet, "Cells"), "Item", {Variant(int32_t{1}), Variant(int32_t{1})}), "Value",
                Variant(QStringLiteral("TAG")));
    const Variant value = GetProperty(GetProperty(sheet, "Range", {Variant(QStringLiteral("A1"))}), "Value");
    EXPECT_EQ(value.AsString(), QStringLiteral("TAG"));
    CallMethod(app, "Quit");

    EXPECT_EQ(FailingServer::CallNames(),
              (std::vector<std::string>{"Visible", "Workbooks", "Add", "Item", "Worksheets", "Item", "Cells", "Item",
                                        "Value", "Range", "Value", "Quit"}));
    EXPECT_EQ(FailingServer::Calls().front(), (FailingServer::Call{"Visible", InvokeKind::PropertyPut}));
    EXPECT_EQ(FailingServer::Calls().back(), (FailingServer::Call{"Quit", InvokeKind::Method}));
    // The three are the Item calls on Workbooks, Worksheets and Cells; the count ignores letter
    // case as the calls do.
    EXPECT_EQ(FailingServer::CallCount("ITEM"), 3);
    EXPECT_EQ(FailingServer::StartCount(), 1);
}

TEST_F(FailingServerTest, FailsTheNthCallOfAMemberWhateverItsCase)
{
    const struct {
        const char* name;
        std::string member;
        int nth;
        int32_t code;
        int callsBeforeFailure;  // of the whole preparation sequence
    } cases[] = {
        {"first Visible", "Visible", 1, hresult::kException, 0},
        {"Add", "add", 1, hresult::kException, 2},
        {"second Item", "ITEM", 2, hresult::kBadIndex, 5},
        {"with the system's code", "Worksheets", 1, hresult::kDisconnected, 4},
    };
    for (const auto& c : cases) {
        // Registering again has to start the record afresh, or calls of the previous case would
        // spoil the size compared below.
        FailingServer::Register(c.member, c.nth, c.code);
        Variant app;
        EXPECT_EQ(CodeOf([&] { NewSheet(app); }), c.code) << c.name;
        // The failing call is recorded too. For the second Item, Visible, Workbooks, Add, Item and
        // Worksheets come first, so 5 calls precede it and the record holds 6.
        EXPECT_EQ(static_cast<int>(FailingServer::Calls().size()), c.callsBeforeFailure + 1) << c.name;
        // A call on an empty Variant would throw here, outside CodeOf, so a failed start is left
        // to the expectation below.
        if (!app.IsEmpty()) CallMethod(app, "Quit");
        EXPECT_TRUE(FailingServer::WasCalled("quit")) << c.name;
    }
}

TEST_F(FailingServerTest, AnInjectedExceptionNamesTheCall)
{
    FailingServer::Register("Workbooks", 1);
    const Variant app = CreateApplication("Excel.Application");
    try {
        GetProperty(app, "Workbooks");
        FAIL() << "no error";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Injected failure of call 1 of \"Workbooks\""));
    }
    // Only the chosen call fails.
    EXPECT_NO_THROW(GetProperty(app, "Workbooks"));
}

TEST_F(FailingServerTest, ObjectsReturnedByFailingLaterCallsStillWork)
{
    FailingServer::Register("Value", 3);
    Variant app;
    const Variant sheet = NewSheet(app);
    auto put = [&](int32_t row) {
        PutProperty(GetProperty(GetProperty(sheet, "Cells"), "Item", {Variant(row), Variant(int32_t{1})}), "Value",
                    Variant(QStringLiteral("x")));
    };
    put(1);
    put(2);
    EXPECT_EQ(CodeOf([&] { put(3); }), hresult::kException);
    put(4);
    // The failed third put counts as well, which gives 4 and not 3.
    EXPECT_EQ(FailingServer::CallCount("Value"), 4);
}

TEST_F(FailingServerTest, StartFailures)
{
    FailingServer::RegisterFailingStart();
    EXPECT_EQ(CodeOf([] { CreateApplication("Excel.Application"); }), hresult::kServerExecFailure);
    // An attempt to start counts even though it gives no object, and without an object there is
    // nothing to record.
    EXPECT_EQ(FailingServer::StartCount(), 1);
    EXPECT_TRUE(FailingServer::Calls().empty());

    FailingServer::RegisterNone();
    try {
        CreateApplication("Excel.Application");
        FAIL() << "no error";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode(), hresult::kInvalidClassString);
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid class string"));
    }
}

TEST_F(FailingServerTest, RestoreGivesThePlainApplication)
{
    FailingServer::Register("Quit", 1);
    FailingServer::Restore();
    const Variant app = CreateApplication("Excel.Application");
    EXPECT_NO_THROW(CallMethod(app, "Quit"));
    // The plain application keeps no record, so even the Quit just made leaves the list empty.
    EXPECT_TRUE(FailingServer::Calls().empty());
}

}  // namespace
