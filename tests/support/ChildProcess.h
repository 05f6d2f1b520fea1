#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

// Runs a piece of a test in a forked child process, so that it can run under limits of its own
// (setrlimit) and a crash cannot take the test program with it. The child sends back the bytes
// the body returns; an exception escaping the body is sent as "exception: <what>". Windows
// cannot fork: there the body runs in the test's own process, and no limit can be set
// (kChildLimits is false).
struct ChildOutcome {
    bool exitedNormally = false;  // false: killed by a signal or lost
    int signal = 0;
    QByteArray output;
};
ChildOutcome RunInChild(const std::function<QByteArray()>& body);

// Limits, soft and hard, set in the calling process (the child); false when refused. The address
// space, and the size of a file written (a write past it then fails with EFBIG, as on a full
// disk). Where kChildLimits is false, both answer false.
bool LimitAddressSpace(std::uint64_t bytes);
bool LimitFileSize(std::uint64_t bytes);
// The most memory the process has held in RAM at once, so far.
std::uint64_t PeakResidentBytes();
#ifdef _WIN32
inline constexpr bool kChildLimits = false;
#else
inline constexpr bool kChildLimits = true;
#endif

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
