/*
 * Tests late-bound automation calls from the caller's side down to the object. GetProperty,
 * PutProperty and CallMethod turn a member name into an id through GetIDOfName and then reach
 * Invoke with that id, the kind of call and the arguments; Tank is the small object at the far
 * end. Other tests cover the registry that CreateApplication looks programs up in, the texts of
 * EOleSysError and the conversion of arguments. The registry outlasts a single test, so tests that
 * register a server use a fixture that removes it again.
 */
#include "automation/Dispatch.h"
#include "automation/DispatchArgs.h"
#include "automation/DispatchTable.h"
#include "automation/LateBound.h"
#include "automation/OleError.h"

#include <gtest/gtest.h>

namespace {

// A small automation object: a read/write property "Level", a read-only "Name", a method
// "Add"(n) that returns the new level, and "Child" that returns another object.
class Tank final : public DispatchObject {
public:
    // The ids start at 1 and link the two halves of a call: GetIDOfName gives them out and Invoke
    // switches on them. A new member needs an entry here, in the table and in the switch.
    enum : int32_t { kLevel = 1, kName, kAdd, kChild };
    int32_t level = 0;

    int32_t GetIDOfName(std::string_view name) override
    {
        // The table is built once and shared by all tanks, since the names do not depend on the
        // instance.
        static const DispatchTable table{{"Level", kLevel}, {"Name", kName}, {"Add", kAdd}, {"Child", kChild}};
        return table.IdOf(name);
    }

    Variant Invoke(int32_t dispId, InvokeKind kind, std::span<const Variant> args) override
    {
        if (dispId == kLevel && kind == InvokeKind::PropertyPut) {
            RequireArgCount(args, 1);
            // For a property put the new value is the last argument; with exactly one argument
            // required, it is also the first.
            level = ArgToInt(args.back());
            return {};
        }
        // Level has been dealt with above, so a put that arrives here aims at a member that cannot
        // be written. Without this check a put on Name would fall into the switch and be judged as
        // a read.
        if (kind == InvokeKind::PropertyPut) throw EOleSysError(hresult::kMemberNotFound);
        switch (dispId) {
        case kLevel: RequireArgCount(args, 0); return level;
        case kName: RequireArgCount(args, 0); return QStringLiteral("T-101");
        // The assignment's own value is returned, so the caller gets the level after the addition:
        // 5 plus 3 gives 8.
        case kAdd: RequireArgCount(args, 1); return level += ArgToInt(args[0]);
        // Each read of Child makes a new tank, whose level starts at 0 whatever the parent's level
        // is.
        case kChild: RequireArgCount(args, 0); return DispatchRef(std::make_shared<Tank>());
        }
        throw EOleSysError(hresult::kMemberNotFound);
    }
};

// Gives the code of the error a call raises, or 0 when it raises none. Exceptions of other types
// are not caught and fail the test.
int32_t CodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EOleSysError& e) {
        return e.ErrorCode();
    }
    return 0;
}

TEST(LateBound, GetPutAndCallReachTheMembersByName)
{
    const Variant tank(DispatchRef(std::make_shared<Tank>()));
    PutProperty(tank, "Level", Variant(int32_t{5}));
    EXPECT_EQ(GetProperty(tank, "Level").AsInt(), 5);
    EXPECT_EQ(CallMethod(tank, "Add", {Variant(int32_t{3})}).AsInt(), 8);
    EXPECT_EQ(GetProperty(tank, "Name").AsString(), QStringLiteral("T-101"));
    const Variant child = GetProperty(tank, "Child");
    EXPECT_EQ(GetProperty(child, "Level").AsInt(), 0);
}

TEST(LateBound, MemberNamesIgnoreLetterCase)
{
    const Variant tank(DispatchRef(std::make_shared<Tank>()));
    PutProperty(tank, "LEVEL", Variant(int32_t{2}));
    EXPECT_EQ(GetProperty(tank, "level").AsInt(), 2);
    // The level was set to 2 and the argument is the double 2.0, which is converted to the integer
    // 2, so the sum is 4.
    EXPECT_EQ(CallMethod(tank, "aDd", {Variant(2.0)}).AsInt(), 4);
}

TEST(LateBound, RefusedCallsRaiseTheMatchingCode)
{
    // The codes show how far a call came: an unknown name fails at the name lookup, a put on Name
    // passes the lookup and fails in Invoke, and a value that holds no object fails before either.
    // The text \"3\" is refused as a number, not parsed.
    const Variant tank(DispatchRef(std::make_shared<Tank>()));
    const struct {
        const char* name;
        std::function<void()> call;
        int32_t code;
    } cases[] = {
        {"unknown member", [&] { GetProperty(tank, "Volume"); }, hresult::kUnknownName},
        {"empty member name", [&] { GetProperty(tank, ""); }, hresult::kUnknownName},
        {"prefix of a member", [&] { GetProperty(tank, "Lev"); }, hresult::kUnknownName},
        {"put on read-only", [&] { PutProperty(tank, "Name", Variant(QStringLiteral("x"))); },
         hresult::kMemberNotFound},
        {"too many arguments", [&] { GetProperty(tank, "Level", {Variant(int32_t{1})}); }, hresult::kBadParamCount},
        {"missing argument", [&] { CallMethod(tank, "Add"); }, hresult::kBadParamCount},
        {"text for a number", [&] { CallMethod(tank, "Add", {Variant(QStringLiteral("3"))}); }, hresult::kTypeMismatch},
        {"call on empty", [&] { GetProperty(Variant(), "Level"); }, hresult::kTypeMismatch},
        {"call on a number", [&] { GetProperty(Variant(1.0), "Level"); }, hresult::kTypeMismatch},
        {"call on null dispatch", [&] { GetProperty(Variant(DispatchRef()), "Level"); }, hresult::kTypeMismatch},
    };
    for (const auto& c : cases) EXPECT_EQ(CodeOf(c.call), c.code) << c.name;
}

TEST(LateBound, UnknownNameCarriesTheSystemText)
{
    const Variant tank(DispatchRef(std::make_shared<Tank>()));
    try {
        GetProperty(tank, "Volume");
        FAIL() << "no error";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown name."));
    }
}

// Registers a server for the length of a test.
class ServerRegistryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both names are removed after every test, whichever of them it registered. A factory may
        // refer to local variables of its test, so it must not stay registered for a later test to
        // call.
        UnregisterServer("Test.Tank");
        UnregisterServer("Test.Broken");
    }
};

TEST_F(ServerRegistryTest, CreatesANewInstancePerCall)
{
    int made = 0;
    RegisterServer("Test.Tank", [&] {
        ++made;
        return DispatchRef(std::make_shared<Tank>());
    });
    const Variant first = CreateApplication("Test.Tank");
    const Variant second = CreateApplication("Test.Tank");
    // The factory runs once per CreateApplication call, and the level set on the first tank must
    // not show up in the second.
    EXPECT_EQ(made, 2);
    PutProperty(first, "Level", Variant(int32_t{9}));
    EXPECT_EQ(GetProperty(second, "Level").AsInt(), 0);
}

TEST_F(ServerRegistryTest, UnknownOrRemovedProgIdIsAnInvalidClassString)
{
    RegisterServer("Test.Tank", [] { return DispatchRef(std::make_shared<Tank>()); });
    UnregisterServer("Test.Tank");
    // The three names are one that was removed, one that was not registered and an empty one; all
    // must give the same code and text.
    for (const char* progId : {"Test.Tank", "Test.Nothing", ""}) {
        try {
            CreateApplication(progId);
            ADD_FAILURE() << progId << ": no error";
        } catch (const EOleSysError& e) {
            EXPECT_EQ(e.ErrorCode(), hresult::kInvalidClassString) << progId;
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid class string")) << progId;
        }
    }
}

TEST_F(ServerRegistryTest, AServerThatGivesNothingFailsToStart)
{
    // The class is known here but its factory returns a null reference, which is reported as a
    // failed start and not as an invalid class string.
    RegisterServer("Test.Broken", [] { return DispatchRef(); });
    EXPECT_EQ(CodeOf([] { CreateApplication("Test.Broken"); }), hresult::kServerExecFailure);
}

TEST_F(ServerRegistryTest, ALaterRegistrationReplacesTheEarlier)
{
    // The first factory gives nothing, so CreateApplication would throw if the earlier
    // registration were still in force.
    RegisterServer("Test.Tank", [] { return DispatchRef(); });
    RegisterServer("Test.Tank", [] { return DispatchRef(std::make_shared<Tank>()); });
    EXPECT_EQ(CreateApplication("Test.Tank").Type(), VarType::Dispatch);
}

TEST(EOleSysError, SystemTextsOfTheCodes)
{
    // The last two rows have no text of their own and fall back to the code as eight upper-case
    // hexadecimal digits, padded with zeros: 0xABCD becomes 0000ABCD. Codes from 0x80000000 up do
    // not fit a positive int32_t, hence the casts.
    const struct {
        int32_t code;
        QString text;
    } cases[] = {
        {hresult::kUnknownName, QStringLiteral("Unknown name.")},
        {hresult::kTypeMismatch, QStringLiteral("Type mismatch.")},
        {hresult::kBadParamCount, QStringLiteral("Invalid number of parameters.")},
        {hresult::kBadIndex, QStringLiteral("Invalid index.")},
        {hresult::kMemberNotFound, QStringLiteral("Member not found.")},
        {hresult::kException, QStringLiteral("Exception occurred.")},
        {hresult::kInvalidClassString, QStringLiteral("Invalid class string")},
        {hresult::kServerExecFailure, QStringLiteral("Server execution failed")},
        {hresult::kDisconnected, QStringLiteral("The object invoked has disconnected from its clients.")},
        {static_cast<int32_t>(0x80004005), QStringLiteral("OLE error 80004005")},
        {static_cast<int32_t>(0x0000ABCD), QStringLiteral("OLE error 0000ABCD")},
    };
    for (const auto& c : cases) {
        const EOleSysError error(c.code);
        EXPECT_EQ(error.ErrorCode(), c.code);
        EXPECT_EQ(error.Message(), c.text);
        EXPECT_STREQ(error.what(), c.text.toUtf8().constData());
    }
}

TEST(EOleSysError, AServerExceptionKeepsTheServerText)
{
    // A text passed along with the code takes the place of the general \"Exception occurred.\"
    const EOleSysError error(hresult::kException, QStringLiteral("Cannot open \"C:\\a.xls\""));
    EXPECT_EQ(error.ErrorCode(), hresult::kException);
    EXPECT_EQ(error.Message(), QStringLiteral("Cannot open \"C:\\a.xls\""));
}

TEST(DispatchArgs, CoercesNumbersLikeTheSystem)
{
    EXPECT_EQ(ArgToInt(Variant(int32_t{3})), 3);
    EXPECT_EQ(ArgToInt(Variant(2.5)), 2);  // half to even
    EXPECT_EQ(ArgToInt(Variant(3.5)), 4);
    // True counts as -1, with all bits set, and not as 1 as in C++.
    EXPECT_EQ(ArgToInt(Variant(true)), -1);
    // 3e10 lies above 2147483647, the largest int32_t, and is refused instead of being cut down.
    // An empty value is refused too and does not count as 0.
    EXPECT_EQ(CodeOf([] { ArgToInt(Variant(3e10)); }), hresult::kTypeMismatch);
    EXPECT_EQ(CodeOf([] { ArgToInt(Variant()); }), hresult::kTypeMismatch);
    EXPECT_TRUE(ArgToBool(Variant(int32_t{-1})));
    EXPECT_FALSE(ArgToBool(Variant(0.0)));
    // Numbers convert to a truth value by being zero or not, but text is not interpreted, even
    // when it spells one.
    EXPECT_EQ(CodeOf([] { ArgToBool(Variant(QStringLiteral("True"))); }), hresult::kTypeMismatch);
    EXPECT_EQ(ArgToText(Variant(QStringLiteral("a.xls"))), QStringLiteral("a.xls"));
    EXPECT_EQ(CodeOf([] { ArgToText(Variant()); }), hresult::kTypeMismatch);
}

}  // namespace
