#pragma once

#include <sys/resource.h>
#include <QByteArray>
#include <functional>

// Runs a piece of a test in a forked child process, so that it can run under limits of its own
// (setrlimit) and a crash cannot take the test program with it. The child sends back the bytes
// the body returns; an exception escaping the body is sent as "exception: <what>".
struct ChildOutcome {
    bool exitedNormally = false;  // false: killed by a signal or lost
    int signal = 0;
    QByteArray output;
};
ChildOutcome RunInChild(const std::function<QByteArray()>& body);

// Sets a resource limit (soft and hard) in the calling process; false when refused.
bool LimitResource(int resource, rlim_t limit);

// True when the program runs under AddressSanitizer, whose shadow memory needs far more
// address space than any limit a test would set.
constexpr bool kUnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif
