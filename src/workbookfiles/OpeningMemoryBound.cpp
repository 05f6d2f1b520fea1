#include "OpeningMemoryBound.h"

#include "WorkbookFileRefusal.h"
#include "platform/ResidentMemory.h"

#include <QString>
#include <algorithm>

namespace {
constexpr uint64_t kMegabyte = uint64_t{1} << 20;
constexpr uint64_t kBase = 100 * kMegabyte;
constexpr uint64_t kTimesTheSize = 30;
constexpr uint64_t kMost = 1536 * kMegabyte;

// Under AddressSanitizer the process holds shadow memory and quarantined blocks as well:
// what it says is no measure of what the reading takes.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif
#else
constexpr bool kMeasured = true;
#endif
}  // namespace

uint64_t OpeningMemoryBound::LimitFor(uint64_t fileSize)
{
    return std::min(kMost, kBase + std::min(fileSize, kMost) * kTimesTheSize);
}

OpeningMemoryBound::OpeningMemoryBound(uint64_t fileSize) : limit_(LimitFor(fileSize)), allowed_(UINT64_MAX)
{
    if (!kMeasured) return;
    if (const auto resident = ResidentBytes()) {
        start_ = *resident;
        allowed_ = std::max(limit_, start_ + limit_ / 2);
    }
}

void OpeningMemoryBound::Check() const
{
    if (allowed_ == UINT64_MAX) return;
    const auto resident = ResidentBytes();
    // What the reading took so far may double before the next look: the columns of a sheet grow
    // by doubling, and grow together when the rows are read one after the other.
    if (!resident || *resident <= start_ || start_ + 2 * (*resident - start_) <= allowed_) return;
    throw WorkbookFileRefusal(QStringLiteral("reading it would take more than the %1 MB of memory that a file of its "
                                             "size may take (100 MB and 30 times its size, 1,536 MB at most)")
                                  .arg(limit_ / kMegabyte));
}
