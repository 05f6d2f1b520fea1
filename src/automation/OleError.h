#pragma once

#include "platform/Exception.h"

#include <cstdint>

// HRESULTs that our automation layer raises.
namespace hresult {
constexpr int32_t kUnknownName = static_cast<int32_t>(0x80020006);         // DISP_E_UNKNOWNNAME
constexpr int32_t kTypeMismatch = static_cast<int32_t>(0x80020005);        // DISP_E_TYPEMISMATCH
constexpr int32_t kBadParamCount = static_cast<int32_t>(0x8002000E);       // DISP_E_BADPARAMCOUNT
constexpr int32_t kBadIndex = static_cast<int32_t>(0x8002000B);            // DISP_E_BADINDEX
constexpr int32_t kMemberNotFound = static_cast<int32_t>(0x80020003);      // DISP_E_MEMBERNOTFOUND
constexpr int32_t kException = static_cast<int32_t>(0x80020009);           // DISP_E_EXCEPTION
constexpr int32_t kInvalidClassString = static_cast<int32_t>(0x800401F3);  // CO_E_CLASSSTRING
constexpr int32_t kServerExecFailure = static_cast<int32_t>(0x80080005);   // CO_E_SERVER_EXEC_FAILURE
constexpr int32_t kDisconnected = static_cast<int32_t>(0x80010108);        // RPC_E_DISCONNECTED
}  // namespace hresult

// A refused automation call: the code and its text. For codes of the system the text is the
// system's own ("Unknown name.", "Invalid class string"); when the server raised an
// exception (kException) the text is the server's description of it.
class EOleSysError : public Exception {
public:
    EOleSysError(int32_t errorCode, QString message) : Exception(std::move(message)), errorCode_(errorCode) {}
    explicit EOleSysError(int32_t errorCode);  // with the system text for the code

    int32_t ErrorCode() const { return errorCode_; }

    // The system text of a code, as FormatMessage gives it.
    static QString SystemText(int32_t errorCode);

private:
    int32_t errorCode_;
};
