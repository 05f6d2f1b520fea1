/*
 * Lets a call through once the interval has passed: with 20 ms and a pump at 100 ms, a call at 119
 * ms is refused and one at 120 ms is due.
 */
#include "PumpRateLimit.h"

PumpRateLimit::PumpRateLimit(std::chrono::nanoseconds interval, Clock clock)
    : interval_(interval), clock_(std::move(clock))
{}

std::chrono::nanoseconds PumpRateLimit::Now() const
{
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

bool PumpRateLimit::Due()
{
    const std::chrono::nanoseconds now = Now();
    // The flag makes the first call due whatever the clock reads.
    if (pumped_ && now - lastPump_ < interval_) return false;
    pumped_ = true;
    lastPump_ = now;
    return true;
}
