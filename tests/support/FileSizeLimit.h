#pragma once

#include <cstdint>

#ifdef _WIN32
// Windows has no limit on the size of the files a process writes: a test that makes a write fail
// part-way with one skips there, with this reason.
inline constexpr bool kFileSizeLimits = false;
inline constexpr const char* kNoFileSizeLimit =
    "Windows has no limit on the size of the files a process writes, with which a test could make a write fail "
    "part-way as on a full disk";
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t) {}
};
#else
#include <sys/resource.h>
#include <csignal>

inline constexpr bool kFileSizeLimits = true;
inline constexpr const char* kNoFileSizeLimit = "";

// Limits the size of files this process may write for the life of the object, so that a write
// fails part-way with EFBIG as on a full disk (SIGXFSZ is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
#endif
