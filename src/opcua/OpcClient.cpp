/*
 * Opens a session with an OPC UA server and browses, translates and reads its nodes through
 * open62541. The constructor does the whole setup in a fixed order: parse the URL, load the trust
 * list, resolve the host, make the client, connect, then ask for the server's limits, which set
 * how large later batches are. The state object holds the client and what its C callbacks write
 * to, so it must outlive the client. Requests are split into batches whose answers are matched to
 * the input by index. Failures are thrown as exceptions carrying the URL and a cause in words, and
 * the caller's cancel flag is looked at between requests.
 */
#include "OpcClient.h"

#include "Endpoint.h"
#include "OpcUaError.h"
#include "TrustList.h"
#include "platform/HostNames.h"

#include <open62541/client.h>
#include <open62541/client_config_default.h>
#include <open62541/client_highlevel.h>
#include <open62541/client_highlevel_async.h>
#include <open62541/plugin/create_certificate.h>
#include <open62541/plugin/log.h>
#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace {
// The client's name in its certificate; servers hold the certificate's URI to the one the
// session states.
constexpr char kApplicationUri[] = "urn:tagfilegen:client";
constexpr char kApplicationName[] = "TAG File Generator";
// Below any server's stated limits, so that one request stays well within the message sizes a
// channel negotiates.
constexpr size_t kMaxNodesPerRequest = 1000;

QString FromUa(const UA_String& text)
{
    // UA_String carries a length and no terminating zero, so the length has to be passed along.
    // The result is a copy, which stays valid after the UA_String is cleared.
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data), static_cast<qsizetype>(text.length));
}

QString StatusName(UA_StatusCode status) { return QString::fromLatin1(UA_StatusCode_name(status)); }

QString NodeIdToText(const UA_NodeId& id)
{
    // UA_NodeId_print allocates its output when it is handed an empty string, so the text must
    // start as null and be cleared once it has been copied into the QString.
    UA_String text = UA_STRING_NULL;
    UA_NodeId_print(&id, &text);
    QString result = FromUa(text);
    UA_String_clear(&text);
    return result;
}

// A node id parsed from its text; owns what it allocated.
class ParsedNodeId {
public:
    explicit ParsedNodeId(const QString& text)
    {
        // The UA_String made here is a view of the bytes of `utf8`, not a copy, so the array has
        // to be a named local that lives until the parse is over. Text that is not a node id
        // leaves Ok() false, and callers check that before they use Copy().
        const QByteArray utf8 = text.toUtf8();
        ok_ = UA_NodeId_parse(&id_, UA_String{static_cast<size_t>(utf8.size()),
                                              reinterpret_cast<UA_Byte*>(const_cast<char*>(utf8.constData()))}) ==
              UA_STATUSCODE_GOOD;
    }
    ~ParsedNodeId() { UA_NodeId_clear(&id_); }
    ParsedNodeId(const ParsedNodeId&) = delete;
    ParsedNodeId& operator=(const ParsedNodeId&) = delete;
    bool Ok() const { return ok_; }
    // A copy for a request, which frees it.
    UA_NodeId Copy() const
    {
        UA_NodeId copy;
        UA_NodeId_copy(&id_, &copy);
        return copy;
    }

private:
    UA_NodeId id_ = UA_NODEID_NULL;
    bool ok_ = false;
};

UA_String UaString(const QByteArray& utf8)
{
    // Despite its name, `copy` is the view of the caller's bytes, and `text` receives the
    // allocated duplicate. The duplicate is needed because the result goes into a request whose
    // clear function frees it. The caller owns what is returned.
    UA_String text = UA_STRING_NULL;
    UA_String copy = {static_cast<size_t>(utf8.size()),
                      reinterpret_cast<UA_Byte*>(const_cast<char*>(utf8.constData()))};
    UA_String_copy(&copy, &text);
    return text;
}

bool IsNumberType(const UA_DataType* type)
{
    // Relies on the order of the type kinds in open62541: the integers from SByte on, then Float
    // and Double, are consecutive. Boolean stands before SByte and String after Double, so neither
    // counts as a number. A null type, as in an empty variant, is not a number either.
    return type != nullptr && type->typeKind >= UA_DATATYPEKIND_SBYTE && type->typeKind <= UA_DATATYPEKIND_DOUBLE;
}

QString ValueText(const UA_Variant& value)
{
    // An empty variant has no type and gives an empty text. The scalar cases are handled by hand
    // because UA_print writes a string in quotes and a localized text as a structure. Integers,
    // arrays and everything else fall through to UA_print.
    if (value.type == nullptr) return {};
    if (UA_Variant_isScalar(&value) && value.type == &UA_TYPES[UA_TYPES_STRING])
        return FromUa(*static_cast<const UA_String*>(value.data));
    // The shortest form keeps just the digits needed to read back the same double, so 0.1 becomes
    // "0.1" and not a long row of digits.
    if (UA_Variant_isScalar(&value) && value.type == &UA_TYPES[UA_TYPES_DOUBLE])
        return QString::number(*static_cast<const double*>(value.data), 'g', QLocale::FloatingPointShortest);
    if (UA_Variant_isScalar(&value) && value.type == &UA_TYPES[UA_TYPES_FLOAT])
        return QString::number(*static_cast<const float*>(value.data), 'g', QLocale::FloatingPointShortest);
    if (UA_Variant_isScalar(&value) && value.type == &UA_TYPES[UA_TYPES_LOCALIZEDTEXT])
        return FromUa(static_cast<const UA_LocalizedText*>(value.data)->text);
    UA_String text = UA_STRING_NULL;
    UA_print(value.data, value.type, &text);
    QString result = FromUa(text);
    UA_String_clear(&text);
    return result;
}

// The short name of a security policy URI ("...#Basic256Sha256" -> "Basic256Sha256").
QString PolicyName(const UA_String& uri)
{
    const QString text = FromUa(uri);
    // Without a "#" lastIndexOf gives -1, so mid starts at 0 and the whole text is the name.
    return text.mid(text.lastIndexOf(u'#') + 1);
}

// How much a policy protects, to pick the strongest one the server offers.
int PolicyStrength(const QString& name)
{
    // Listed from strongest to weakest, and the strength is the size of the list minus the index:
    // 3, 2 and 1 for these entries. Any other name, "None" included, gets 0, which callers take as
    // a policy that cannot be used for protection. A policy added here becomes selectable in
    // ChooseEndpoint and counts as encrypting in GuardPassword.
    static const char* const kOrder[] = {"Aes256_Sha256_RsaPss", "Basic256Sha256", "Aes128_Sha256_RsaOaep"};
    for (size_t i = 0; i < std::size(kOrder); ++i) {
        if (name == QLatin1String(kOrder[i])) return static_cast<int>(std::size(kOrder) - i);
    }
    return 0;
}

UA_MessageSecurityMode UaMode(SecurityMode mode)
{
    switch (mode) {
    case SecurityMode::None: return UA_MESSAGESECURITYMODE_NONE;
    case SecurityMode::Sign: return UA_MESSAGESECURITYMODE_SIGN;
    case SecurityMode::SignAndEncrypt: return UA_MESSAGESECURITYMODE_SIGNANDENCRYPT;
    }
    return UA_MESSAGESECURITYMODE_INVALID;
}

QString ModeName(UA_MessageSecurityMode mode)
{
    switch (mode) {
    case UA_MESSAGESECURITYMODE_NONE: return QStringLiteral("None");
    case UA_MESSAGESECURITYMODE_SIGN: return QStringLiteral("Sign");
    case UA_MESSAGESECURITYMODE_SIGNANDENCRYPT: return QStringLiteral("SignAndEncrypt");
    default: return QStringLiteral("Invalid");
    }
}

// The library's own messages go nowhere unless TAGFILEGEN_OPC_LOG is set (then to standard
// error): a program that prints nothing unasked. Warnings and errors are kept for the message
// of the failure they explain.
void Log(void* context, UA_LogLevel level, UA_LogCategory, const char* message, va_list args)
{
    // The environment is looked up once, at the first message, so setting the variable later in
    // the run changes nothing. The early return also spares the formatting of messages that nobody
    // would see.
    static const bool shown = std::getenv("TAGFILEGEN_OPC_LOG") != nullptr;
    if (level < UA_LOGLEVEL_WARNING && !shown) return;
    char text[512];
    std::vsnprintf(text, sizeof text, message, args);
    if (shown) std::fprintf(stderr, "opcua: %s\n", text);
    // The context is State::lastLog, so each warning or error replaces the one before and Cause()
    // sees the latest. Messages longer than the buffer are cut by vsnprintf.
    if (level >= UA_LOGLEVEL_WARNING) *static_cast<QString*>(context) = QString::fromUtf8(text);
}
}  // namespace

struct OpcClient::State {
    ConnectionSettings settings;
    Endpoint endpoint;
    // Borrowed from the caller and possibly null, which means the work cannot be cancelled. The
    // flag has to outlive this object, since each later request looks at it again.
    const std::atomic<bool>* cancel = nullptr;
    // The latest warning or error of the library, written by Log through the logger's context
    // pointer. It is not reset between requests, so it can stem from an earlier step than the one
    // that failed.
    QString lastLog;
    UA_Logger logger{};
    UA_Client* client = nullptr;
    TrustList trust{QString()};
    UA_CertificateVerification library{};  // the library's verification, for what ours leaves to it
    std::optional<QByteArray> refused;     // the server certificate ours refused
    // The three limits start at our own maximum because the constructor already calls Read, with
    // maxRead, to learn what the server states. They must stay at least 1: a limit of 0 would make
    // batches that never advance.
    size_t maxRead = kMaxNodesPerRequest;
    size_t maxBrowse = kMaxNodesPerRequest;
    size_t maxTranslate = kMaxNodesPerRequest;
    std::vector<int> namespaces;

    ~State()
    {
        // Runs before the members are destroyed, which matters because deleting the client still
        // logs through `logger` into `lastLog` and calls Clear, which uses `library`. The client
        // is null when the constructor threw before making one.
        if (client != nullptr) {
            UA_Client_disconnect(client);
            UA_Client_delete(client);
        }
    }

    [[noreturn]] void Fail(const QString& cause) const
    {
        // Throws, so callers must free whatever they hold from the library before they call it, or
        // leave that to a destructor.
        throw OpcUaError(QStringLiteral("Cannot work with the OPC UA server at \"%1\": %2").arg(settings.url, cause));
    }

    // Divides as a floating-point number to keep fractions: 2500 ms gives "2.5" and 5000 ms gives
    // "5".
    QString Seconds() const { return QString::number(settings.timeoutMs / 1000.0); }

    // The cause of a failed request, in words.
    QString Cause(UA_StatusCode status) const
    {
        // Groups the statuses a user can act on and words them. For the rest, the status name is
        // followed by the last warning of the library where there is one, since the name alone
        // often says little about the reason.
        switch (status) {
        case UA_STATUSCODE_BADCONNECTIONREJECTED:
        case UA_STATUSCODE_BADNOTCONNECTED:
            return QStringLiteral("nothing is listening at %1 port %2 (%3)")
                .arg(endpoint.host)
                .arg(endpoint.port)
                .arg(StatusName(status));
        case UA_STATUSCODE_BADTIMEOUT:
            return QStringLiteral("the server did not answer within %1 seconds (BadTimeout; --timeout sets the time)")
                .arg(Seconds());
        case UA_STATUSCODE_BADCONNECTIONCLOSED:
        case UA_STATUSCODE_BADSECURECHANNELCLOSED:
        case UA_STATUSCODE_BADSESSIONCLOSED:
        case UA_STATUSCODE_BADSERVERHALTED:
        case UA_STATUSCODE_BADSHUTDOWN:
            return QStringLiteral("the server closed the connection (%1)").arg(StatusName(status));
        default: return StatusName(status) + (lastLog.isEmpty() ? QString() : QStringLiteral(" (") + lastLog + u')');
        }
    }

    void CheckCancel() const
    {
        // Cancelling has its own exception type, so that callers can tell it from a failure. The
        // flag is read between requests, so a blocking request already under way finishes or times
        // out first.
        if (cancel != nullptr && cancel->load()) throw OpcUaCancelled();
    }

    void Check(UA_StatusCode status) const
    {
        if (status != UA_STATUSCODE_GOOD) Fail(Cause(status));
    }

    // Whether the server's certificate `der` is trusted, or trusted now by --trust-server; a
    // certificate refused is kept among the rejected ones and remembered for the message.
    bool Accept(const QByteArray& der)
    {
        // The order matters: a certificate already trusted needs no thumbprint, and one that
        // matches the given thumbprint is stored, so that the next connection finds it in the
        // list. Both sides of the comparison must be in the same form, hence the normalising of
        // what the user typed. Every false return has set `refused`, which FailUntrusted relies
        // on.
        if (trust.IsTrusted(der)) return true;
        if (!settings.trustThumbprint.isEmpty() && NormalisedThumbprint(settings.trustThumbprint) == Thumbprint(der)) {
            trust.Trust(der);
            return true;
        }
        refused = der;
        trust.Reject(der);
        return false;
    }

    static UA_StatusCode Verify(const UA_CertificateVerification* cv, const UA_ByteString* certificate)
    {
        // A plain function called by the library, which finds its State through the context
        // pointer set in MakeClient. It must not throw through the C code, so a refusal is
        // returned as a status and `refused` tells Connect and ChooseEndpoint what happened.
        auto* self = static_cast<State*>(cv->context);
        const QByteArray der(reinterpret_cast<const char*>(certificate->data),
                             static_cast<qsizetype>(certificate->length));
        return self->Accept(der) ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADCERTIFICATEUNTRUSTED;
    }

    // The password of a user session goes only where nobody else reads it: encrypted with the
    // server's certificate, which must then be one the user trusts (a channel without security
    // checks no certificate), or in a channel that encrypts. The token chosen here is the one the
    // session uses.
    void GuardPassword(const UA_EndpointDescription& endpoint)
    {
        // Takes the first user name token, then replaces it once if a later one encrypts the
        // password. With tokens anonymous, user name under "None" and user name under
        // "Basic256Sha256", the second is taken first and the third wins. Further encrypting
        // tokens do not displace it.
        const UA_UserTokenPolicy* chosenToken = nullptr;
        bool chosenEncrypts = false;
        for (size_t t = 0; t < endpoint.userIdentityTokensSize; ++t) {
            const UA_UserTokenPolicy& token = endpoint.userIdentityTokens[t];
            if (token.tokenType != UA_USERTOKENTYPE_USERNAME) continue;
            // In OPC UA a token without a policy of its own uses that of its endpoint. Reading the
            // empty URI as "no encryption" would refuse endpoints that do encrypt the password.
            const UA_String& uri =
                token.securityPolicyUri.length > 0 ? token.securityPolicyUri : endpoint.securityPolicyUri;
            const bool encrypts = PolicyStrength(PolicyName(uri)) > 0;
            if (chosenToken == nullptr || (encrypts && !chosenEncrypts)) {
                chosenToken = &token;
                chosenEncrypts = encrypts;
            }
        }
        if (chosenToken == nullptr) return;  // refused below, as a session the server does not offer
        if (!chosenEncrypts && endpoint.securityMode != UA_MESSAGESECURITYMODE_SIGNANDENCRYPT)
            Fail(QStringLiteral("it would take the password of \"%1\" unencrypted; give --security SignAndEncrypt")
                     .arg(settings.user));
        // With security mode None the channel never runs Verify, so the certificate that will
        // encrypt the password is checked here, by the same Accept. In the signed modes Verify
        // does this while the channel opens.
        if (chosenEncrypts && endpoint.securityMode == UA_MESSAGESECURITYMODE_NONE &&
            !Accept(QByteArray(reinterpret_cast<const char*>(endpoint.serverCertificate.data),
                               static_cast<qsizetype>(endpoint.serverCertificate.length))))
            FailUntrusted();
        // The token is copied into the configuration because it lies inside the endpoint list,
        // which ChooseEndpoint frees right after this call.
        UA_ClientConfig* config = UA_Client_getConfig(client);
        UA_UserTokenPolicy_clear(&config->userTokenPolicy);
        UA_UserTokenPolicy_copy(chosenToken, &config->userTokenPolicy);
    }

    static UA_StatusCode VerifyUri(const UA_CertificateVerification*, const UA_ByteString*, const UA_String*)
    {
        // The user decides by thumbprint; a gateway's certificate often names another URI.
        return UA_STATUSCODE_GOOD;
    }

    static void Clear(UA_CertificateVerification* cv)
    {
        // The library calls this when it disposes of the verification object. Its context now
        // points to State, so the original clear function is given the saved copy, which still
        // holds the original context.
        auto* self = static_cast<State*>(cv->context);
        if (self->library.clear != nullptr) self->library.clear(&self->library);
    }

    [[noreturn]] void FailUntrusted() const
    {
        // Needs `refused` to be set, so it may be called only after Accept has returned false. If
        // a certificate with the same subject was trusted before, its thumbprint is named as well,
        // which tells a renewed or exchanged certificate from an unknown server.
        const CertificateFacts facts = FactsOf(*refused);
        QString text = QStringLiteral("Cannot work with the OPC UA server at \"%1\": its certificate is not trusted")
                           .arg(settings.url);
        if (const std::optional<CertificateFacts> before = trust.TrustedWithSameSubject(*refused))
            text += QStringLiteral("; it differs from the one trusted before (thumbprint %1)").arg(before->thumbprint);
        text += QStringLiteral(".\nSubject: %1\nValid from %2 to %3\nSHA-1 thumbprint: %4\nIt was kept in \"%5\".")
                    .arg(facts.subject, facts.validFrom, facts.validTo, facts.thumbprint,
                         trust.Folder() + QStringLiteral("/rejected/certs"));
        throw UntrustedServerError(text, facts);
    }

    TrustList::Identity Identity() const
    {
        // Reuses the stored certificate so that servers which already trust this client keep
        // knowing it. A new one is made only when none is stored.
        TrustList::Identity identity = trust.OwnIdentity();
        if (!identity.certificate.isEmpty()) return identity;
        UA_String subject[] = {UA_STRING_STATIC("CN=TAG File Generator"), UA_STRING_STATIC("O=tagfilegen")};
        // The URI has to equal kApplicationUri, which MakeClient puts in the client description.
        // Change both together, or a server that compares the two will refuse the session.
        UA_String altName[] = {UA_STRING_STATIC("URI:urn:tagfilegen:client"), UA_STRING_STATIC("DNS:localhost")};
        UA_UInt16 keyBits = 2048;
        UA_UInt16 days = 3650;
        UA_KeyValuePair pairs[2];
        pairs[0].key = UA_QUALIFIEDNAME(0, const_cast<char*>("key-size-bits"));
        // UA_Variant_setScalar stores a pointer and copies nothing, so keyBits and days must stay
        // in scope until UA_CreateCertificate returns. For the same reason the variants are not
        // cleared: that would try to free variables on the stack.
        UA_Variant_setScalar(&pairs[0].value, &keyBits, &UA_TYPES[UA_TYPES_UINT16]);
        pairs[1].key = UA_QUALIFIEDNAME(0, const_cast<char*>("expires-in-days"));
        UA_Variant_setScalar(&pairs[1].value, &days, &UA_TYPES[UA_TYPES_UINT16]);
        UA_KeyValueMap params = {2, pairs};
        UA_ByteString key = UA_BYTESTRING_NULL;
        UA_ByteString certificate = UA_BYTESTRING_NULL;
        const UA_StatusCode status = UA_CreateCertificate(&logger, subject, 2, altName, 2, UA_CERTIFICATEFORMAT_DER,
                                                          &params, &key, &certificate);
        if (status != UA_STATUSCODE_GOOD)
            throw OpcUaError(QStringLiteral("Cannot make the client's own certificate: %1").arg(StatusName(status)));
        identity.certificate =
            QByteArray(reinterpret_cast<const char*>(certificate.data), static_cast<qsizetype>(certificate.length));
        identity.privateKey = QByteArray(reinterpret_cast<const char*>(key.data), static_cast<qsizetype>(key.length));
        // The private key is overwritten before its memory is released, so that this buffer does
        // not leave it on the heap. Both values have been copied into `identity` by then.
        UA_ByteString_memZero(&key);
        UA_ByteString_clear(&key);
        UA_ByteString_clear(&certificate);
        trust.StoreOwnIdentity(identity);
        return identity;
    }

    void MakeClient()
    {
        // The logger comes first because Identity() passes it to the library when it makes a
        // certificate. It has no clear function, as it is a member of State and owns nothing the
        // library should free.
        logger.log = Log;
        logger.context = &lastLog;
        logger.clear = nullptr;
        const TrustList::Identity identity = Identity();
        UA_ClientConfig config;
        // The library's setup functions take fields that are not zero for settings already made,
        // so the structure must be zeroed first. The logger is then put in before the defaults, so
        // that the library keeps it and does not install its own.
        std::memset(&config, 0, sizeof config);
        config.logging = &logger;
        // Views of the bytes in `identity`, without a copy; `identity` has to live until the setup
        // call below has returned.
        UA_ByteString certificate = {static_cast<size_t>(identity.certificate.size()),
                                     reinterpret_cast<UA_Byte*>(const_cast<char*>(identity.certificate.constData()))};
        UA_ByteString key = {static_cast<size_t>(identity.privateKey.size()),
                             reinterpret_cast<UA_Byte*>(const_cast<char*>(identity.privateKey.constData()))};
        const UA_StatusCode status =
            UA_ClientConfig_setDefaultEncryption(&config, certificate, key, nullptr, 0, nullptr, 0);
        if (status != UA_STATUSCODE_GOOD) {
            UA_ClientConfig_clear(&config);
            throw OpcUaError(QStringLiteral("Cannot set up the OPC UA client: %1").arg(StatusName(status)));
        }
        config.timeout = static_cast<UA_UInt32>(settings.timeoutMs);
        // The defaults own allocated strings, so each is cleared before it is replaced. The new
        // ones are allocated too, because the configuration frees them with itself.
        UA_String_clear(&config.clientDescription.applicationUri);
        config.clientDescription.applicationUri = UA_STRING_ALLOC(kApplicationUri);
        UA_LocalizedText_clear(&config.clientDescription.applicationName);
        config.clientDescription.applicationName = UA_LOCALIZEDTEXT_ALLOC("en", kApplicationName);
        // The library's verification is saved before its functions are replaced, since Clear needs
        // the original function and context to release it. The context is the address of this
        // State, which therefore must not be moved or copied once the client exists.
        library = config.certificateVerification;
        config.certificateVerification.context = this;
        config.certificateVerification.verifyCertificate = Verify;
        config.certificateVerification.verifyApplicationURI = VerifyUri;
        config.certificateVerification.clear = Clear;
        // The client takes over the contents of the configuration, so it is not cleared here
        // afterwards.
        client = UA_Client_newWithConfig(&config);
        if (client == nullptr) throw OpcUaError(QStringLiteral("Cannot set up the OPC UA client: out of memory"));
    }

    // Picks the endpoint the settings ask for among those the server offers.
    void ChooseEndpoint()
    {
        // Asks the server for its endpoints, drops those that do not fit the settings and keeps
        // the strongest policy among the rest. Mode, policy and token are then written into the
        // client's configuration for the connect that follows. It throws when nothing fits, and
        // Connect also calls it just for that message.
        size_t count = 0;
        UA_EndpointDescription* endpoints = nullptr;
        const QByteArray url = settings.url.toUtf8();
        // The endpoints are asked for on a channel without security, which stays as it is.
        UA_ClientConfig* discovery = UA_Client_getConfig(client);
        discovery->securityMode = UA_MESSAGESECURITYMODE_NONE;
        UA_String_clear(&discovery->securityPolicyUri);
        discovery->securityPolicyUri = UA_STRING_ALLOC("http://opcfoundation.org/UA/SecurityPolicy#None");
        const UA_StatusCode status = UA_Client_getEndpoints(client, url.constData(), &count, &endpoints);
        if (status != UA_STATUSCODE_GOOD) {
            // A refused certificate is reported before the plain status, because it is the real
            // cause and carries the facts the user needs to decide on trust.
            if (refused) FailUntrusted();
            Fail(Cause(status));
        }
        const UA_MessageSecurityMode wanted = UaMode(settings.mode);
        const UA_UserTokenType token = settings.user.isEmpty() ? UA_USERTOKENTYPE_ANONYMOUS : UA_USERTOKENTYPE_USERNAME;
        const UA_EndpointDescription* chosen = nullptr;
        QStringList offered;
        // Set when an endpoint passes the mode and policy checks, whatever its tokens are. It
        // decides which message is given: no such security mode, or the mode without the wanted
        // kind of session.
        bool modeOffered = false;
        for (size_t i = 0; i < count; ++i) {
            const UA_EndpointDescription& e = endpoints[i];
            const QString policy = PolicyName(e.securityPolicyUri);
            const QString offer = e.securityMode == UA_MESSAGESECURITYMODE_NONE
                                      ? ModeName(e.securityMode)
                                      : ModeName(e.securityMode) + QStringLiteral(" (") + policy + u')';
            // Collected before the checks below, so that the message can list all that the server
            // offers and not only what came close. Endpoints that differ in nothing but their URL
            // give the same text and are listed once.
            if (!offered.contains(offer)) offered.append(offer);
            if (e.securityMode != wanted) continue;
            // A policy named in the settings means nothing without security, so it is ignored for
            // mode None. Otherwise it must match, in any letter case.
            if (!settings.policy.isEmpty() && wanted != UA_MESSAGESECURITYMODE_NONE &&
                policy.compare(settings.policy, Qt::CaseInsensitive) != 0)
                continue;
            // In a signed mode an endpoint whose policy is not in the strength table is passed
            // over, even if the settings name that policy.
            if (wanted != UA_MESSAGESECURITYMODE_NONE && PolicyStrength(policy) == 0) continue;
            modeOffered = true;
            bool hasToken = false;
            for (size_t t = 0; t < e.userIdentityTokensSize; ++t)
                hasToken |= e.userIdentityTokens[t].tokenType == token;
            if (!hasToken) continue;
            // Strictly greater, so among equals the first one offered stays. If the server lists
            // Aes128_Sha256_RsaOaep (1), Basic256Sha256 (2) and again Basic256Sha256, the second
            // entry is chosen.
            if (chosen == nullptr || PolicyStrength(policy) > PolicyStrength(PolicyName(chosen->securityPolicyUri)))
                chosen = &e;
        }
        if (chosen == nullptr) {
            const QString asked =
                SecurityModeName(settings.mode) + (settings.policy.isEmpty() || settings.mode == SecurityMode::None
                                                       ? QString()
                                                       : QStringLiteral(" (") + settings.policy + u')');
            const QString cause = !modeOffered ? QStringLiteral("it does not offer security mode %1; it offers %2")
                                                     .arg(asked, offered.join(QStringLiteral(", ")))
                                               : QStringLiteral("it offers no %1 session with security mode %2")
                                                     .arg(settings.user.isEmpty() ? QStringLiteral("anonymous")
                                                                                  : QStringLiteral("user name"),
                                                          asked);
            // `chosen` points into this array, so each way out frees it once: here before Fail
            // throws, in the catch block below, and at the end. `cause` holds its own text and
            // stays valid.
            UA_Array_delete(endpoints, count, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]);
            Fail(cause);
        }
        UA_ClientConfig* config = UA_Client_getConfig(client);
        // Replaces the None settings made for the discovery. The policy URI is copied, since the
        // endpoint it comes from is freed before the connect uses it.
        config->securityMode = chosen->securityMode;
        UA_String_clear(&config->securityPolicyUri);
        UA_String_copy(&chosen->securityPolicyUri, &config->securityPolicyUri);
        if (!settings.user.isEmpty()) {
            try {
                GuardPassword(*chosen);
            } catch (...) {
                UA_Array_delete(endpoints, count, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]);
                throw;
            }
        }
        UA_Array_delete(endpoints, count, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]);
    }

    void Connect()
    {
        // Without security and without a user there is no policy to choose, and the connection
        // asks for the endpoints itself: a list of our own, on a connection of its own, is needed
        // only to explain a refusal. That saves a connection and its discovery requests. A user's
        // password waits for the list, which says how it would travel (GuardPassword).
        const bool direct = settings.mode == SecurityMode::None && settings.user.isEmpty();
        if (direct) {
            UA_ClientConfig* config = UA_Client_getConfig(client);
            config->securityMode = UA_MESSAGESECURITYMODE_NONE;
            UA_String_clear(&config->securityPolicyUri);
            config->securityPolicyUri = UA_STRING_ALLOC("http://opcfoundation.org/UA/SecurityPolicy#None");
        } else {
            ChooseEndpoint();
            CheckCancel();
        }
        // Set after ChooseEndpoint, so the password is handed to the client once GuardPassword has
        // agreed to the way it will travel.
        if (!settings.user.isEmpty()) {
            UA_ClientConfig_setAuthenticationUsername(UA_Client_getConfig(client), settings.user.toUtf8().constData(),
                                                      settings.password.toUtf8().constData());
        }
        const UA_StatusCode status = UA_Client_connect(client, settings.url.toUtf8().constData());
        if (status == UA_STATUSCODE_GOOD) return;
        // Verify can only return a status to the library, so a refusal shows up here as a failed
        // connect. `refused` is tested first, to give the certificate's facts in place of a status
        // name.
        if (refused) FailUntrusted();
        // No endpoint fits the mode and the user's token: the list says what there is.
        if (direct && status == UA_STATUSCODE_BADIDENTITYTOKENREJECTED) ChooseEndpoint();
        // Still reached when ChooseEndpoint found a fitting endpoint after all and returned. Every
        // branch throws, so Connect returns only with a working session.
        switch (status) {
        case UA_STATUSCODE_BADIDENTITYTOKENREJECTED:
        case UA_STATUSCODE_BADIDENTITYTOKENINVALID:
        case UA_STATUSCODE_BADUSERACCESSDENIED:
            Fail(settings.user.isEmpty()
                     ? QStringLiteral("it refused an anonymous session (%1); give a user name").arg(StatusName(status))
                     : QStringLiteral("it refused the user \"%1\" with that password (%2)")
                           .arg(settings.user, StatusName(status)));
        default: Fail(Cause(status));
        }
    }

    // A limit the server states, at most ours; ours where it states none.
    size_t Limit(const std::vector<NodeValue>& values, size_t index) const
    {
        // A value that is missing, bad or not a number counts as 0, and OPC UA uses 0 for "no
        // limit", so both lead to our own maximum. A stated 500 gives 500, while 5000 gives 1000.
        // The comparison comes before the cast, so a negative number never reaches size_t.
        const double stated = values[index].status == 0 && values[index].isNumber ? values[index].text.toDouble() : 0;
        return stated >= 1 ? std::min(kMaxNodesPerRequest, static_cast<size_t>(stated)) : kMaxNodesPerRequest;
    }
};

OpcClient::OpcClient(const ConnectionSettings& settings, const std::atomic<bool>* cancel)
    : state_(std::make_unique<State>())
{
    // If a step below throws, the OpcClient destructor does not run, but state_ is already a
    // complete member and its destruction closes the client.
    State& s = *state_;
    s.settings = settings;
    s.cancel = cancel;
    s.endpoint = ParseEndpoint(settings.url);
    s.trust = TrustList(settings.pkiFolder.isEmpty() ? DefaultPkiFolder() : settings.pkiFolder);
    // Checked before the client is made, so that a misspelt host gets a message of its own and no
    // certificate is generated for nothing.
    if (!HostNameResolves(s.endpoint.host))
        s.Fail(QStringLiteral("the name \"%1\" is not resolved to an address").arg(s.endpoint.host));
    s.MakeClient();
    s.CheckCancel();
    s.Connect();
    s.CheckCancel();
    // The server's namespaces and operation limits, for the requests that follow.
    const std::vector<NodeValue> limits =
        Read({QStringLiteral("i=%1").arg(UA_NS0ID_SERVER_SERVERCAPABILITIES_OPERATIONLIMITS_MAXNODESPERREAD),
              QStringLiteral("i=%1").arg(UA_NS0ID_SERVER_SERVERCAPABILITIES_OPERATIONLIMITS_MAXNODESPERBROWSE),
              QStringLiteral("i=%1").arg(
                  UA_NS0ID_SERVER_SERVERCAPABILITIES_OPERATIONLIMITS_MAXNODESPERTRANSLATEBROWSEPATHSTONODEIDS)});
    // The indexes follow the order of the node ids in the Read above; keep the two in step.
    s.maxRead = s.Limit(limits, 0);
    s.maxBrowse = s.Limit(limits, 1);
    s.maxTranslate = s.Limit(limits, 2);
    UA_Variant array;
    UA_Variant_init(&array);
    if (UA_Client_readValueAttribute(s.client, UA_NODEID_NUMERIC(0, UA_NS0ID_SERVER_NAMESPACEARRAY), &array) ==
            UA_STATUSCODE_GOOD &&
        array.type == &UA_TYPES[UA_TYPES_STRING]) {
        // Starts at 1 because namespace 0 is OPC UA's own: an array of three URIs gives 1 and 2.
        // If the array cannot be read, the list stays empty and the connection is still good.
        for (size_t i = 1; i < array.arrayLength; ++i) s.namespaces.push_back(static_cast<int>(i));
    }
    UA_Variant_clear(&array);
}

// Defaulted here, where State is a complete type, because destroying the unique_ptr needs its
// definition.
OpcClient::~OpcClient() = default;

const QString& OpcClient::Url() const { return state_->settings.url; }

std::vector<int> OpcClient::Namespaces() const { return state_->namespaces; }

std::vector<std::vector<NodeReference>> OpcClient::Browse(const std::vector<NodeIdText>& nodes,
                                                          const BrowseProgress& progress)
{
    // Gives one list per input node, in the same order. Text that is not a node id is never sent
    // and keeps an empty list. Servers hand out long lists in pages: with 100 references per node,
    // a node with 250 comes as 100 from Browse, then 100 and 50 from two BrowseNext calls.
    State& s = *state_;
    std::vector<std::vector<NodeReference>> results(nodes.size());
    // Appends, so the pages of one node add up in its list. References to nodes on another server
    // are left out, since this session cannot read them.
    auto take = [&](std::vector<NodeReference>& into, const UA_BrowseResult& result) {
        for (size_t r = 0; r < result.referencesSize; ++r) {
            const UA_ReferenceDescription& ref = result.references[r];
            if (ref.nodeId.serverIndex != 0) continue;
            const NodeKind kind = ref.nodeClass == UA_NODECLASS_OBJECT     ? NodeKind::Object
                                  : ref.nodeClass == UA_NODECLASS_VARIABLE ? NodeKind::Variable
                                                                           : NodeKind::Other;
            into.push_back({NodeIdText(NodeIdToText(ref.nodeId.nodeId)), FromUa(ref.browseName.name), kind});
        }
    };
    // The continuation points the server holds for us, by node. They are followed to the end
    // before the next Browse, so that the server has its points free for it; ones left unfinished
    // by a cancel or a failure are released, since the session may go on (the browse dialog
    // keeps it) and a server that holds a few points per session would refuse the next Browse.
    struct Pending {
        State& s;
        std::vector<std::pair<size_t, UA_ByteString>> points;
        bool releasable = true;
        ~Pending()
        {
            if (points.empty()) return;
            // Releasing needs a session that still works. Without one, or after a timeout, the
            // points are merely freed on our side.
            UA_SessionState session = UA_SESSIONSTATE_CLOSED;
            UA_Client_getState(s.client, nullptr, &session, nullptr);
            if (releasable && session == UA_SESSIONSTATE_ACTIVATED) {
                UA_BrowseNextRequest release;
                UA_BrowseNextRequest_init(&release);
                release.releaseContinuationPoints = true;
                release.continuationPoints =
                    static_cast<UA_ByteString*>(UA_Array_new(points.size(), &UA_TYPES[UA_TYPES_BYTESTRING]));
                release.continuationPointsSize = points.size();
                // Moves ownership without copying: the request now holds the same buffers and
                // frees them when cleared. `points` must be emptied right away, or the loop at the
                // end would free them a second time.
                for (size_t i = 0; i < points.size(); ++i) release.continuationPoints[i] = points[i].second;
                points.clear();
                UA_BrowseNextResponse response = UA_Client_Service_browseNext(s.client, release);
                UA_BrowseNextRequest_clear(&release);
                UA_BrowseNextResponse_clear(&response);
            }
            for (auto& p : points) UA_ByteString_clear(&p.second);
        }
        // A failed request: a server that no longer answers in time is not asked again.
        [[noreturn]] void Fail(UA_StatusCode status)
        {
            releasable = status != UA_STATUSCODE_BADTIMEOUT;
            // A Good status gets here when the number of results did not match the request. It is
            // replaced, as the message would otherwise give "Good" as the cause.
            s.Fail(s.Cause(status != UA_STATUSCODE_GOOD ? status : UA_STATUSCODE_BADUNEXPECTEDERROR));
        }
    };
    // Nodes waiting for a Browse, in order; a server out of continuation points for this session
    // refuses some nodes of a batch (BadNoContinuationPoints), which go again once the points in
    // hand are followed.
    std::vector<size_t> queue;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (ParsedNodeId(nodes[i]).Ok()) queue.push_back(i);
    }
    // Nodes that cannot be parsed count as done from the start, so that the progress reaches
    // nodes.size() at the end.
    size_t done = nodes.size() - queue.size();
    size_t next = 0;
    std::vector<size_t> again;
    while (next < queue.size() || !again.empty()) {
        s.CheckCancel();
        // Refused nodes go first and new ones fill the rest: with a limit of 1000 and 30 refused,
        // the batch is those 30 and 970 from the queue. The loop ends because each round either
        // settles at least one node or fails.
        std::vector<size_t> batch(again.begin(),
                                  again.begin() + static_cast<std::ptrdiff_t>(std::min(again.size(), s.maxBrowse)));
        again.erase(again.begin(), again.begin() + static_cast<std::ptrdiff_t>(batch.size()));
        while (batch.size() < s.maxBrowse && next < queue.size()) batch.push_back(queue[next++]);
        UA_BrowseRequest request;
        UA_BrowseRequest_init(&request);
        request.requestedMaxReferencesPerNode = s.settings.referencesPerNode;
        request.nodesToBrowse =
            static_cast<UA_BrowseDescription*>(UA_Array_new(batch.size(), &UA_TYPES[UA_TYPES_BROWSEDESCRIPTION]));
        request.nodesToBrowseSize = batch.size();
        for (size_t k = 0; k < batch.size(); ++k) {
            UA_BrowseDescription& d = request.nodesToBrowse[k];
            // The parsed id is a temporary that frees its memory at the end of this statement,
            // hence the copy, which the request owns.
            d.nodeId = ParsedNodeId(nodes[batch[k]]).Copy();
            d.browseDirection = UA_BROWSEDIRECTION_FORWARD;
            d.referenceTypeId = UA_NODEID_NUMERIC(0, UA_NS0ID_HIERARCHICALREFERENCES);
            d.includeSubtypes = true;
            d.nodeClassMask = UA_NODECLASS_OBJECT | UA_NODECLASS_VARIABLE;
            d.resultMask = UA_BROWSERESULTMASK_BROWSENAME | UA_BROWSERESULTMASK_NODECLASS;
        }
        UA_BrowseResponse response = UA_Client_Service_browse(s.client, request);
        UA_BrowseRequest_clear(&request);
        const UA_StatusCode status = response.responseHeader.serviceResult;
        if (status != UA_STATUSCODE_GOOD || response.resultsSize != batch.size()) {
            UA_BrowseResponse_clear(&response);
            // No points are held yet, so the temporary's destructor does nothing and this just
            // shares the choice of status in Fail.
            Pending{s, {}}.Fail(status);
        }
        // From here on a throw, be it from a cancel or a failure, releases the points collected so
        // far through this object's destructor.
        Pending pending{s, {}};
        size_t refused = 0;
        for (size_t k = 0; k < response.resultsSize; ++k) {
            const UA_BrowseResult& result = response.results[k];
            if (result.statusCode == UA_STATUSCODE_BADNOCONTINUATIONPOINTS) {
                again.push_back(batch[k]);
                ++refused;
                continue;
            }
            // batch[k] is the node's place in the input, which differs from k once refused nodes
            // are repeated. A node with another bad status is not an error of the whole call: it
            // counts as done with whatever references its result holds.
            take(results[batch[k]], result);
            if (result.continuationPoint.length > 0) {
                UA_ByteString point;
                UA_ByteString_copy(&result.continuationPoint, &point);
                pending.points.emplace_back(batch[k], point);
            } else {
                ++done;
            }
        }
        UA_BrowseResponse_clear(&response);
        if (refused == batch.size()) {
            // Holding no point of ours, the server gave none: it would refuse every repetition.
            s.Fail(QStringLiteral("it refused to browse %1 for want of continuation points (BadNoContinuationPoints)")
                       .arg(nodes[batch.front()]));
        }
        if (progress) progress(done);
        while (!pending.points.empty()) {
            s.CheckCancel();
            UA_BrowseNextRequest more;
            UA_BrowseNextRequest_init(&more);
            more.continuationPoints =
                static_cast<UA_ByteString*>(UA_Array_new(pending.points.size(), &UA_TYPES[UA_TYPES_BYTESTRING]));
            more.continuationPointsSize = pending.points.size();
            // Copied, unlike in the destructor, because `pending` must keep its points in case
            // this request fails and they have to be released.
            for (size_t i = 0; i < pending.points.size(); ++i)
                UA_ByteString_copy(&pending.points[i].second, &more.continuationPoints[i]);
            UA_BrowseNextResponse nextResponse = UA_Client_Service_browseNext(s.client, more);
            UA_BrowseNextRequest_clear(&more);
            const UA_StatusCode nextStatus = nextResponse.responseHeader.serviceResult;
            if (nextStatus != UA_STATUSCODE_GOOD || nextResponse.resultsSize != pending.points.size()) {
                UA_BrowseNextResponse_clear(&nextResponse);
                pending.Fail(nextStatus);
            }
            // The points still held after this answer; one the server no longer knows fails the Browse.
            std::vector<std::pair<size_t, UA_ByteString>> still;
            // The first bad status is remembered and the loop goes on, so that the points still
            // valid for other nodes are collected too. Failing at once would leave those held by
            // the server.
            UA_StatusCode lost = UA_STATUSCODE_GOOD;
            for (size_t i = 0; i < nextResponse.resultsSize; ++i) {
                const UA_BrowseResult& result = nextResponse.results[i];
                const size_t node = pending.points[i].first;
                if (result.statusCode != UA_STATUSCODE_GOOD && result.statusCode != UA_STATUSCODE_GOODNODATA) {
                    if (lost == UA_STATUSCODE_GOOD) lost = result.statusCode;
                    continue;
                }
                take(results[node], result);
                if (result.continuationPoint.length > 0) {
                    UA_ByteString point;
                    UA_ByteString_copy(&result.continuationPoint, &point);
                    still.emplace_back(node, point);
                } else {
                    ++done;
                }
            }
            UA_BrowseNextResponse_clear(&nextResponse);
            // The old points are used up by the request and are freed before the new ones take
            // their place. This must come before the failure below, so that the destructor
            // releases points the server still knows.
            for (auto& p : pending.points) UA_ByteString_clear(&p.second);
            pending.points = std::move(still);
            if (lost != UA_STATUSCODE_GOOD) pending.Fail(lost);
            if (progress) progress(done);
        }
    }
    return results;
}

std::vector<std::optional<NodeIdText>> OpcClient::Translate(const std::vector<BrowsePath>& paths)
{
    // Gives one entry per path, in order; a path that leads nowhere stays empty and does not fail
    // the call. A failed request, in contrast, throws and gives up the results of all batches.
    State& s = *state_;
    std::vector<std::optional<NodeIdText>> results(paths.size());
    for (size_t begin = 0; begin < paths.size(); begin += s.maxTranslate) {
        s.CheckCancel();
        const size_t end = std::min(paths.size(), begin + s.maxTranslate);
        UA_TranslateBrowsePathsToNodeIdsRequest request;
        UA_TranslateBrowsePathsToNodeIdsRequest_init(&request);
        request.browsePaths = static_cast<UA_BrowsePath*>(UA_Array_new(end - begin, &UA_TYPES[UA_TYPES_BROWSEPATH]));
        request.browsePathsSize = end - begin;
        for (size_t i = begin; i < end; ++i) {
            UA_BrowsePath& path = request.browsePaths[i - begin];
            const ParsedNodeId startId(paths[i].start);
            // A start that cannot be parsed is sent as the null node id, which names no node, so
            // the path gets a bad status. Leaving it out would shift the answers against the
            // paths.
            path.startingNode = startId.Ok() ? startId.Copy() : UA_NODEID_NUMERIC(0, 0);
            const UA_UInt16 startNs = path.startingNode.namespaceIndex;
            const QStringList& names = paths[i].names;
            path.relativePath.elements = static_cast<UA_RelativePathElement*>(
                UA_Array_new(static_cast<size_t>(names.size()), &UA_TYPES[UA_TYPES_RELATIVEPATHELEMENT]));
            path.relativePath.elementsSize = static_cast<size_t>(names.size());
            for (qsizetype n = 0; n < names.size(); ++n) {
                // A name "N:NAME" names its namespace; a bare one is in the start node's.
                UA_RelativePathElement& element = path.relativePath.elements[n];
                element.referenceTypeId = UA_NODEID_NUMERIC(0, UA_NS0ID_HIERARCHICALREFERENCES);
                element.includeSubtypes = true;
                QString name = names[n];
                UA_UInt16 ns = startNs;
                const qsizetype colon = name.indexOf(u':');
                bool numbered = false;
                // "2:Temp" looks for "Temp" in namespace 2. "A:B" has no number before the colon,
                // and in "70000:X" the number does not fit 16 bits, so both stay whole names in
                // the start node's namespace. A colon in first place is part of the name as well.
                if (colon > 0) {
                    const UA_UInt16 named = name.left(colon).toUShort(&numbered);
                    if (numbered) {
                        ns = named;
                        name = name.mid(colon + 1);
                    }
                }
                element.targetName.namespaceIndex = ns;
                element.targetName.name = UaString(name.toUtf8());
            }
        }
        UA_TranslateBrowsePathsToNodeIdsResponse response =
            UA_Client_Service_translateBrowsePathsToNodeIds(s.client, request);
        UA_TranslateBrowsePathsToNodeIdsRequest_clear(&request);
        const UA_StatusCode status = response.responseHeader.serviceResult;
        if (status != UA_STATUSCODE_GOOD || response.resultsSize != end - begin) {
            UA_TranslateBrowsePathsToNodeIdsResponse_clear(&response);
            s.Fail(s.Cause(status != UA_STATUSCODE_GOOD ? status : UA_STATUSCODE_BADUNEXPECTEDERROR));
        }
        for (size_t i = 0; i < response.resultsSize; ++i) {
            const UA_BrowsePathResult& result = response.results[i];
            // A path can match several nodes; the first one is taken, provided it lies on this
            // server.
            if (result.statusCode == UA_STATUSCODE_GOOD && result.targetsSize > 0 &&
                result.targets[0].targetId.serverIndex == 0)
                results[begin + i] = NodeIdToText(result.targets[0].targetId.nodeId);
        }
        UA_TranslateBrowsePathsToNodeIdsResponse_clear(&response);
    }
    return results;
}

namespace {
// Read requests sent before the answers of the earlier ones are in: the server works on one while
// the client makes the next and takes the last apart, instead of each side waiting in turn.
constexpr size_t kReadsInFlight = 4;

// One Read request on its way, and where its answers go.
struct ReadInFlight {
    // The pointers lead to local variables of Read, so Read must not return or throw while a
    // request is still on its way.
    std::vector<NodeValue>* results;
    size_t begin;
    size_t end;
    size_t* inFlight;
    UA_StatusCode* failure;
};

void TakeReadResponse(UA_Client*, void* userdata, UA_UInt32, UA_ReadResponse* response)
{
    auto* read = static_cast<ReadInFlight*>(userdata);
    // Counted down before anything else, also for a failed answer: Read waits for this number to
    // reach 0 and would otherwise never end.
    --*read->inFlight;
    const UA_StatusCode status = response->responseHeader.serviceResult;
    if (status != UA_STATUSCODE_GOOD || response->resultsSize != read->end - read->begin) {
        // The first failure is kept, because later ones are often just its consequence, such as
        // requests dropped when the connection closes.
        if (*read->failure == UA_STATUSCODE_GOOD)
            *read->failure = status != UA_STATUSCODE_GOOD ? status : UA_STATUSCODE_BADUNEXPECTEDERROR;
        return;
    }
    for (size_t i = 0; i < response->resultsSize; ++i) {
        const UA_DataValue& value = response->results[i];
        // `begin` makes the place right whatever order the answers come in: for a request that
        // starts at 1000, answer 5 goes to entry 1005.
        NodeValue& into = (*read->results)[read->begin + i];
        // OPC UA leaves the status out when it is Good, so an absent one means success. A value
        // with any other status keeps its default text, and callers have to look at the status
        // first.
        into.status = value.hasStatus ? value.status : UA_STATUSCODE_GOOD;
        into.statusName = StatusName(into.status);
        if (into.status == UA_STATUSCODE_GOOD && value.hasValue) {
            into.isNumber = UA_Variant_isScalar(&value.value) && IsNumberType(value.value.type);
            into.text = ValueText(value.value);
        }
    }
}
}  // namespace

std::vector<NodeValue> OpcClient::Read(const std::vector<NodeIdText>& nodes)
{
    // Keeps up to kReadsInFlight requests going. With 5000 nodes and a limit of 1000, four
    // requests are sent at once and the fifth after an answer is in. A bad node gets its own
    // status in the results, while a failed request makes the whole call throw.
    State& s = *state_;
    std::vector<NodeValue> results(nodes.size());
    std::deque<ReadInFlight> requests;  // stays where it is while answers come in
    size_t inFlight = 0;
    UA_StatusCode failure = UA_STATUSCODE_GOOD;
    bool cancelled = false;
    size_t begin = 0;
    // Every request sent is answered, timed out or dropped with the channel before this returns.
    while (begin < nodes.size() || inFlight > 0) {
        while (failure == UA_STATUSCODE_GOOD && inFlight < kReadsInFlight && begin < nodes.size()) {
            if (s.cancel != nullptr && s.cancel->load()) {
                // Stops the sending without throwing, because requests on their way still point to
                // the locals here. The exception comes after the loop, when none is left.
                cancelled = true;
                break;
            }
            const size_t end = std::min(nodes.size(), begin + s.maxRead);
            UA_ReadRequest request;
            UA_ReadRequest_init(&request);
            request.nodesToRead =
                static_cast<UA_ReadValueId*>(UA_Array_new(end - begin, &UA_TYPES[UA_TYPES_READVALUEID]));
            request.nodesToReadSize = end - begin;
            request.timestampsToReturn = UA_TIMESTAMPSTORETURN_NEITHER;
            for (size_t i = begin; i < end; ++i) {
                const ParsedNodeId id(nodes[i]);
                // An id that cannot be parsed is sent as the null node id, so that the answers
                // keep their places and this entry gets a bad status from the server.
                request.nodesToRead[i - begin].nodeId = id.Ok() ? id.Copy() : UA_NODEID_NUMERIC(0, 0);
                request.nodesToRead[i - begin].attributeId = UA_ATTRIBUTEID_VALUE;
            }
            requests.push_back({&results, begin, end, &inFlight, &failure});
            const UA_StatusCode sent =
                UA_Client_sendAsyncReadRequest(s.client, &request, TakeReadResponse, &requests.back(), nullptr);
            UA_ReadRequest_clear(&request);
            if (sent != UA_STATUSCODE_GOOD) {
                failure = sent;
                break;
            }
            ++inFlight;
            begin = end;
        }
        // After a failure or a cancel `begin` may never reach the end, so the outer condition
        // alone would loop forever.
        if (inFlight == 0) break;
        // Answers arrive inside this call, which runs TakeReadResponse and so changes inFlight;
        // that is why the count is tested after it.
        if (UA_Client_run_iterate(s.client, static_cast<UA_UInt32>(s.settings.timeoutMs)) != UA_STATUSCODE_GOOD &&
            inFlight > 0) {
            // The connection is gone: closing the session drops what is left, each with its status.
            UA_Client_disconnect(s.client);
        }
    }
    // A failure goes before a cancel, so an error is reported even if the user cancelled
    // meanwhile.
    if (failure != UA_STATUSCODE_GOOD) s.Fail(s.Cause(failure));
    if (cancelled) throw OpcUaCancelled();
    return results;
}

NodeIdText OpcClient::Resolve(const QString& text)
{
    State& s = *state_;
    // Accepts a node id or a path of browse names from the Root folder. The node id form is tried
    // first, so text that parses as one is never taken as a path.
    if (ParsedNodeId(text).Ok()) {
        // The node must exist: its NodeId attribute answers.
        const ParsedNodeId id(text);
        UA_NodeId asked = id.Copy();
        UA_NodeId read = UA_NODEID_NULL;
        const UA_StatusCode status = UA_Client_readNodeIdAttribute(s.client, asked, &read);
        // The read call does not take over the id passed to it, so the copy is freed here, on
        // success and failure alike.
        UA_NodeId_clear(&asked);
        if (status == UA_STATUSCODE_GOOD) {
            UA_NodeId_clear(&read);
            return text;
        }
        if (status != UA_STATUSCODE_BADNODEIDUNKNOWN) s.Fail(s.Cause(status));
        s.Fail(QStringLiteral("it has no node %1 (BadNodeIdUnknown)").arg(text));
    }
    // "Objects/Server" looks for "Objects" below Root and for "Server" below that, with one Browse
    // per name, since each step needs the node found before. Empty parts are skipped, so a leading
    // slash changes nothing and "/" alone gives Root.
    NodeIdText current = QStringLiteral("i=%1").arg(UA_NS0ID_ROOTFOLDER);
    const QStringList names = text.split(u'/', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        const std::vector<std::vector<NodeReference>> children = Browse({current});
        // Compares the name exactly, with letter case and without the namespace. If several
        // children share a name, the first one the server lists is followed.
        const auto found = std::find_if(children[0].begin(), children[0].end(),
                                        [&](const NodeReference& ref) { return ref.browseName == name; });
        if (found == children[0].end())
            s.Fail(QStringLiteral("it has no node at the browse path \"%1\" (nothing named \"%2\")").arg(text, name));
        current = found->target;
    }
    return current;
}

NodeIdText StringNodeId(int ns, const QString& identifier)
{
    // Namespace 0 is the default in the text form of a node id and is left out: 0 and "Tag" give
    // "s=Tag", 2 and "Tag" give "ns=2;s=Tag". The identifier goes in as it is, since it runs to
    // the end of the text.
    return (ns == 0 ? QString() : QStringLiteral("ns=%1;").arg(ns)) + QStringLiteral("s=") + identifier;
}
