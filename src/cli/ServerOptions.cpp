/*
 * Turns the command line's server options into connection settings and runs OPC UA work with them,
 * either to write a tag list or to check a TAG file's items. SettingsOf comes first, and the
 * settings it returns feed the other two functions. Both do their server work through RunJob,
 * which blocks until the job ends, shows its progress and lets Ctrl+C cancel it. One global
 * pointer tells the signal handler which job that is, so jobs must run one at a time.
 */
#include "ServerOptions.h"

#include "opcua/Endpoint.h"
#include "opcua/OpcClient.h"
#include "opcua/OpcJob.h"
#include "opcua/OpcUaError.h"
#include "opcua/TagListFromServer.h"
#include "platform/ConsoleText.h"
#include "platform/HiddenInput.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
// Ctrl+C cancels the job that runs: it stops at its next request and nothing is written.
std::atomic<OpcJob*> runningJob{nullptr};

// The signal may come when no job is set, so the pointer is loaded once and tested before use.
void CancelRunningJob(int)
{
    if (OpcJob* job = runningJob.load()) job->Cancel();
}

void PrintLine(FILE* stream, const QString& text)
{
    // The text goes out without a line end, so that is added here, and the flush shows the line at
    // once.
    WriteText(stream, text);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Runs the work as a job and waits for it; its failure is thrown here. Progress goes to the
// terminal, on one line that is written over.
void RunJob(const OpcJob::Work& work, FILE* err, bool errIsTerminal)
{
    // Both variables are written by the job's callbacks, so they are declared outside the block
    // and outlive the job.
    std::exception_ptr failure;
    bool shown = false;
    {
        OpcJob job(
            work,
            [&](const JobProgress& progress) {
                // Without a terminal nothing is written and shown stays false, so redirected
                // output gets no escape sequences.
                if (!errIsTerminal) return;
                // The carriage return goes back to the line's start and ESC[K erases to its end,
                // so a short text leaves no remains of a longer one.
                WriteText(err, QStringLiteral("\r\x1b[K") + progress.text);
                std::fflush(err);
                shown = true;
            },
            [&](const std::exception_ptr& end) { failure = end; });
        // The pointer is set before the handler is installed, and the old handler is back before
        // the pointer is cleared. Both happen before the block's end destroys the job.
        runningJob = &job;
        const auto previous = std::signal(SIGINT, CancelRunningJob);
        job.Wait();
        std::signal(SIGINT, previous);
        runningJob = nullptr;
    }
    // Wipes the progress line, so that whatever is printed next starts on an empty one.
    if (shown) {
        WriteText(err, QStringLiteral("\r\x1b[K"));
        std::fflush(err);
    }
    if (failure) std::rethrow_exception(failure);
}

// The hint of an untrusted certificate's message: how to trust it.
QString TrustHint(const UntrustedServerError& e)
{
    return QStringLiteral(
               "If the thumbprint is the server's (ask its administrator), trust it by running the same "
               "command with --trust-server %1")
        .arg(e.Facts().thumbprint);
}
}  // namespace

std::optional<ConnectionSettings> SettingsOf(const ServerOptions& options, QString& error)
{
    ConnectionSettings settings;
    settings.url = options.url;
    // An empty option skips the parser and leaves the mode at its default.
    if (!options.security.isEmpty() && !ParseSecurityMode(options.security, settings.mode)) {
        error = QStringLiteral("--security needs None, Sign or SignAndEncrypt, not \"%1\"").arg(options.security);
        return std::nullopt;
    }
    settings.policy = options.policy;
    if (!options.timeout.isEmpty()) {
        bool ok = false;
        const double seconds = options.timeout.toDouble(&ok);
        if (!ok || seconds <= 0 || seconds > 3600) {
            error = QStringLiteral("--timeout needs seconds from 0 to 3600, not \"%1\"").arg(options.timeout);
            return std::nullopt;
        }
        // The cast cuts off fractions: "2.5" gives 2500 ms, while "0.0004" gives 0 and is raised
        // to 1, so the timeout is never zero.
        settings.timeoutMs = std::max(1, static_cast<int>(seconds * 1000));
    }
    settings.trustThumbprint = options.trust;
    settings.user = options.user;
    if (!options.passwordFile.isEmpty() && options.user.isEmpty()) {
        error = QStringLiteral("--password-file needs --user");
        return std::nullopt;
    }
    // The password's sources are tried in order: file, environment variable, prompt. A variable
    // that is set but empty still counts, and then no prompt appears.
    if (!options.user.isEmpty()) {
        if (!options.passwordFile.isEmpty()) {
            QFile file(options.passwordFile);
            if (!file.open(QIODevice::ReadOnly)) {
                error = QStringLiteral("cannot read the password file \"%1\": %2")
                            .arg(options.passwordFile, file.errorString());
                return std::nullopt;
            }
            // The first line is the password; its line end is not part of it.
            settings.password = QString::fromUtf8(file.readLine()).remove(u'\n').remove(u'\r');
        } else if (const char* fromEnvironment = std::getenv("TAGFILEGEN_OPC_PASSWORD")) {
            settings.password = QString::fromUtf8(fromEnvironment);
        } else if (const std::optional<QString> typed =
                       ReadHiddenLine(QStringLiteral("Password for %1: ").arg(options.user), stderr)) {
            settings.password = *typed;
        } else {
            error = QStringLiteral(
                        "the password of %1 is needed: give --password-file FILE or set "
                        "TAGFILEGEN_OPC_PASSWORD (a password is never taken on the command line)")
                        .arg(options.user);
            return std::nullopt;
        }
    }
    try {
        // The parsed result is not needed; the call is made for its exception, which turns a
        // malformed URL into an error text here.
        ParseEndpoint(settings.url);
    } catch (const OpcUaError& e) {
        error = e.Message();
        return std::nullopt;
    }
    return settings;
}

int BrowseToTagList(const ConnectionSettings& settings, const ServerOptions& options, const QString& output, FILE* out,
                    FILE* err, bool errIsTerminal)
{
    TagListResult result;
    try {
        RunJob(
            [&](JobContext& job) {
                // The client gets the job's cancel flag, which is how Ctrl+C reaches its requests.
                OpcClient client(settings, &job.CancelFlag());
                TagListRequest request;
                request.from = options.from;
                request.tagPattern = options.tags;
                request.pvName = options.pvItem;
                result = FindTagList(client, request, &job);
            },
            err, errIsTerminal);
        // Saving comes after RunJob has returned, so a job that failed leaves the output file
        // untouched.
        SaveTagList(output, result.tags);
    } catch (const UntrustedServerError& e) {
        // This handler stands before the general one because the first match wins, and only this
        // error carries the thumbprint for the hint.
        PrintLine(err, e.Message());
        PrintLine(err, TrustHint(e));
        return 1;
    } catch (const Exception& e) {
        PrintLine(err, e.Message());
        return 1;
    }
    const TagWalkResult& walk = result.walk;
    QString text = QStringLiteral("%1 tags written to \"%2\" (%3 nodes browsed).")
                       .arg(result.tags.size())
                       .arg(QFileInfo(output).fileName())
                       .arg(walk.nodesBrowsed);
    if (!walk.leftOut.isEmpty())
        text += QStringLiteral("\nLeft out, as a tag list cannot hold them:\n  ") +
                walk.leftOut.join(QStringLiteral("\n  "));
    if (!walk.duplicates.isEmpty())
        text +=
            QStringLiteral("\nFound more than once, listed once:\n  ") + walk.duplicates.join(QStringLiteral("\n  "));
    PrintLine(out, text);
    return 0;
}

std::function<void(const TagFileCheckInput&, TagFileCheckReport&)> ServerItemCheck(const ConnectionSettings& settings,
                                                                                   const ItemRule& rule, FILE* err,
                                                                                   bool errIsTerminal)
{
    // The returned function runs after this one has ended, so it captures copies of the settings
    // and the rule. The err stream is copied only as a pointer and must still be open then.
    return [=](const TagFileCheckInput& input, TagFileCheckReport& report) {
        try {
            RunJob(
                [&](JobContext& job) {
                    OpcClient client(settings, &job.CancelFlag());
                    CheckItemsOnServer(client, rule, input, report, &job);
                },
                err, errIsTerminal);
        } catch (const UntrustedServerError& e) {
            // The hint is joined to the message, so whoever catches the error gets both in one
            // text. Other exceptions pass through unchanged.
            throw OpcUaError(e.Message() + u'\n' + TrustHint(e));
        }
    };
}
