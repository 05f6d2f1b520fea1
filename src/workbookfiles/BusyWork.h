#pragma once

#include "WhileBusy.h"

#include <chrono>
#include <cstddef>
#include <future>
#include <system_error>
#include <utility>

// Calls whileBusy once every `every` units of work (cells written, say): at most once per
// Count, however many units it counts.
class BusyCalls {
public:
    explicit BusyCalls(WhileBusy whileBusy, std::size_t every = 4096)
        : whileBusy_(std::move(whileBusy)), every_(every), left_(every)
    {}

    void Count(std::size_t units = 1)
    {
        if (units < left_) {
            left_ -= units;
            return;
        }
        Now();
    }

    // Calls whileBusy at once (between two steps that count nothing) and starts counting anew.
    void Now()
    {
        left_ = every_;
        if (whileBusy_) whileBusy_();
    }

private:
    WhileBusy whileBusy_;
    std::size_t every_;
    std::size_t left_;
};

// Runs `step` (one long call that cannot stop to call whileBusy itself) on a thread of its own
// while this thread calls whileBusy every few milliseconds, and gives its result; without
// whileBusy, or without a thread to spare, the step runs here. The step must not touch what
// whileBusy may change.
template <class Step>
auto RunAside(const Step& step, const WhileBusy& whileBusy) -> decltype(step())
{
    if (!whileBusy) return step();
    std::future<decltype(step())> done;
    try {
        done = std::async(std::launch::async, step);
    } catch (const std::system_error&) {
        return step();
    }
    // Should whileBusy throw, the future waits for the step before it goes.
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) whileBusy();
    return done.get();
}
