#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Decides when a message pump really runs the event loop. Commands call ProcessMessages once
// per written cell or so, hundreds of thousands of times a run; a turn of Qt's event loop
// costs far more than a cell, and the eye needs a repaint only every few tens of
// milliseconds. So a call pumps when it is the first one, or when at least the interval has
// passed since the last pump; any other call returns at once.
class PumpRateLimit {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;
    static constexpr std::chrono::milliseconds kDefaultInterval{20};

    // The clock is the steady clock unless a test gives its own.
    explicit PumpRateLimit(std::chrono::nanoseconds interval = kDefaultInterval, Clock clock = {});

    // True when this call should pump; it then counts as the last pump.
    bool Due();

private:
    std::chrono::nanoseconds Now() const;

    std::chrono::nanoseconds interval_;
    Clock clock_;
    bool pumped_ = false;
    std::chrono::nanoseconds lastPump_{0};
};
