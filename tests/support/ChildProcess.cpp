/*
 * Runs a function and reports its output, how it ended and, through separate calls, memory use and
 * limits. On POSIX systems the child runs the body, writes the returned bytes into a pipe and
 * exits, while the parent reads to the end and then collects the exit status. The limit functions
 * act on the process that calls them, so they belong inside the body, where they end with the
 * child.
 */
#include "support/ChildProcess.h"

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>  // after windows.h, whose types it uses
#include <exception>

ChildOutcome RunInChild(const std::function<QByteArray()>& body)
{
    ChildOutcome outcome;
    try {
        outcome.output = body();
    } catch (const std::exception& e) {
        outcome.output = QByteArray("exception: ") + e.what();
    } catch (...) {
        outcome.output = "exception of unknown type";
    }
    // Stays true after a caught exception, as in the forked version; the output is what tells the
    // two apart.
    outcome.exitedNormally = true;
    return outcome;
}

bool LimitAddressSpace(std::uint64_t) { return false; }

std::uint64_t PeakResidentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}
bool LimitFileSize(std::uint64_t) { return false; }
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>

namespace {
// A pipe may take fewer bytes than offered, so this writes on from where the last call stopped. An
// error ends it quietly, and the parent then sees shortened output.
void WriteAll(int fd, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written <= 0) return;
        next += written;
        left -= written;
    }
}
}  // namespace

ChildOutcome RunInChild(const std::function<QByteArray()>& body)
{
    // The fork copies unflushed stdio buffers, and a flush in the child would print that text a
    // second time.
    std::fflush(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        QByteArray output;
        try {
            output = body();
        } catch (const std::exception& e) {
            output = QByteArray("exception: ") + e.what();
        } catch (...) {
            output = "exception of unknown type";
        }
        // Sent after the body has finished, so a child killed in the middle of it delivers no
        // output.
        WriteAll(fds[1], output);
        ::close(fds[1]);
        ::_exit(0);  // no destructors, no test framework: the parent owns them
    }
    ::close(fds[1]);
    // The parent had to close its own write end first, or the read below would never see the end
    // of the data. Reading comes before waitpid because a child with more output than the pipe
    // holds blocks until someone reads.
    ChildOutcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    // A signal arriving in the parent can interrupt the wait, which is then repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

namespace {
bool LimitResource(int resource, rlim_t limit)
{
    // With the hard limit lowered too, an unprivileged process cannot raise the limit again.
    const rlimit value{limit, limit};
    return ::setrlimit(resource, &value) == 0;
}
}  // namespace

bool LimitAddressSpace(std::uint64_t bytes) { return LimitResource(RLIMIT_AS, bytes); }

std::uint64_t PeakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so 2048 becomes 2097152 bytes.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

bool LimitFileSize(std::uint64_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    return LimitResource(RLIMIT_FSIZE, bytes);
}
#endif
