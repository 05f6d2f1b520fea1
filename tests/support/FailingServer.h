#pragma once

#include "automation/Dispatch.h"
#include "automation/OleError.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A test "Excel.Application": the real in-process spreadsheet application behind a proxy that
// can fail at a chosen call and records every call it passes on. Every dispatch object that a
// call returns is proxied as well, so a failure can be placed anywhere in a chain of calls
// (App > Workbooks > Workbook > Worksheets > Worksheet > Range).
//
//   // The second "Item" call (of any object, any letter case) raises
//   // EOleSysError(hresult::kException); everything else works as usual.
//   FailingServer::Register("Item", 2);
//   EXPECT_FALSE(ReadDefaultValuesWorkbook(path, ui));
//   EXPECT_TRUE(FailingServer::WasCalled("Quit"));
//
//   FailingServer::RegisterFailingStart();  // CreateApplication raises kServerExecFailure
//   FailingServer::RegisterNone();          // no server at all: "Invalid class string"
//   FailingServer::Register();              // never fails; only records the calls
//
// Each Register... call replaces what "Excel.Application" stood for and clears the record.
// Restore() registers the plain spreadsheet application again. The record and the
// registration are process-wide, like the server registry itself: call Restore() (or use a
// FailingServer::Scope) at the end of a test. A test program that uses this links
// tfg_spreadsheet.
class FailingServer {
public:
    // One call that reached the proxy: the member name as the caller spelled it, and the kind.
    struct Call {
        std::string member;
        InvokeKind kind;
        bool operator==(const Call&) const = default;
    };

    // The nth call (from 1) of `member`, counted over all objects of the application without
    // regard to letter case, raises EOleSysError(code) instead of reaching the application;
    // for hresult::kException the text names the member and the call. An empty member or an
    // nth below 1 never fails.
    static void Register(std::string member = {}, int nth = 1, int32_t code = hresult::kException);
    // CreateApplication("Excel.Application") raises EOleSysError(code).
    static void RegisterFailingStart(int32_t code = hresult::kServerExecFailure);
    // Nothing is registered under "Excel.Application".
    static void RegisterNone();
    // The plain spreadsheet application, without proxy.
    static void Restore();

    // Every call since the last Register..., in order; a failed call is recorded too.
    static const std::vector<Call>& Calls();
    // The member names of Calls(), in order.
    static std::vector<std::string> CallNames();
    // How many calls of the member there were, letter case ignored.
    static int CallCount(std::string_view member);
    static bool WasCalled(std::string_view member) { return CallCount(member) > 0; }
    // How many times the application was created since the last Register...
    static int StartCount();

    // Restores the plain application when it goes out of scope.
    class Scope {
    public:
        Scope() = default;
        ~Scope() { Restore(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};
