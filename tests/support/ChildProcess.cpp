#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <exception>

namespace {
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
        WriteAll(fds[1], output);
        ::close(fds[1]);
        ::_exit(0);  // no destructors, no test framework: the parent owns them
    }
    ::close(fds[1]);
    ChildOutcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

bool LimitResource(int resource, rlim_t limit)
{
    const rlimit value{limit, limit};
    return ::setrlimit(resource, &value) == 0;
}
