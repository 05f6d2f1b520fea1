/*
 * Supplies the message for an automation error raised with a code alone; the one-argument
 * constructor looks the text up and delegates to the constructor that takes both.
 */
#include "OleError.h"

EOleSysError::EOleSysError(int32_t errorCode) : EOleSysError(errorCode, SystemText(errorCode)) {}

QString EOleSysError::SystemText(int32_t errorCode)
{
    switch (errorCode) {
    case hresult::kUnknownName: return QStringLiteral("Unknown name.");
    case hresult::kTypeMismatch: return QStringLiteral("Type mismatch.");
    case hresult::kBadParamCount: return QStringLiteral("Invalid number of parameters.");
    case hresult::kBadIndex: return QStringLiteral("Invalid index.");
    case hresult::kMemberNotFound: return QStringLiteral("Member not found.");
    case hresult::kException: return QStringLiteral("Exception occurred.");
    case hresult::kInvalidClassString: return QStringLiteral("Invalid class string");
    case hresult::kServerExecFailure: return QStringLiteral("Server execution failed");
    case hresult::kDisconnected: return QStringLiteral("The object invoked has disconnected from its clients.");
    }
    // The unsigned cast keeps a minus sign out of the hex form, and the padding gives eight
    // digits: -2147467259 reads "OLE error 80004005", and 5 reads "OLE error 00000005".
    return QStringLiteral("OLE error %1")
        .arg(QString::number(static_cast<uint32_t>(errorCode), 16).toUpper().rightJustified(8, u'0'));
}
