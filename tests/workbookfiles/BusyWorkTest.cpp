/*
 * Checks that RunAside has the caller's thread call the hook until a step on another thread ends,
 * and that BusyCalls turns counted units of work into hook calls. The step and the hook share a
 * counter: the hook raises it, the step waits for it. A RunAside that stopped calling too early
 * would therefore hang the test.
 */
#include "BusyWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// A step that lasts until whileBusy has been called `calls` times.
struct StepUntilCalls {
    const std::atomic<int>& seen;
    int calls;
    std::atomic<bool>& finished;
    int operator()() const
    {
        while (seen.load() < calls) std::this_thread::yield();
        // Set after the wait, so true shows that the step was not abandoned half way.
        finished = true;
        return 42;
    }
};

TEST(RunAside, TheCallerKeepsCallingWhileBusyUntilTheStepEnds)
{
    std::atomic<int> calls{0};
    std::atomic<bool> finished{false};
    const auto caller = std::this_thread::get_id();
    bool otherThread = false;
    const int result = RunAside(StepUntilCalls{calls, 3, finished}, [&] {
        otherThread = otherThread || std::this_thread::get_id() != caller;
        ++calls;
    });
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(finished);
    EXPECT_GE(calls.load(), 3);
    EXPECT_FALSE(otherThread);
}

TEST(RunAside, WhileBusyFailingWaitsForTheStepBeforeTheErrorGoesOn)
{
    std::atomic<int> calls{0};
    std::atomic<bool> finished{false};
    EXPECT_THROW(RunAside(StepUntilCalls{calls, 2, finished},
                          [&] {
                              // The count reaches 2 before the throw, so the step can still end; a
                              // throw at the first call would leave it waiting forever.
                              if (++calls == 2) throw std::runtime_error("stopped");
                          }),
                 std::runtime_error);
    EXPECT_TRUE(finished) << "the step ran to its end before the error left RunAside";
}

TEST(RunAside, WithoutWhileBusyTheStepRunsOnTheCallersThread)
{
    const auto caller = std::this_thread::get_id();
    EXPECT_TRUE(RunAside([&] { return std::this_thread::get_id() == caller; }, WhileBusy{}));
}

TEST(BusyCalls, CallsOnceEveryNUnits)
{
    int calls = 0;
    const WhileBusy count = [&] { ++calls; };
    BusyCalls busy(count, 100);
    for (int i = 0; i < 1050; ++i) busy.Count();
    EXPECT_EQ(calls, 10);
    busy.Count(250);  // 50 units were left: one call, and the count starts again
    EXPECT_EQ(calls, 11);
    // Stays under 100, so the 250 left no remainder behind.
    busy.Count(99);
    EXPECT_EQ(calls, 11);
    busy.Count();
    EXPECT_EQ(calls, 12);
    busy.Count(60);
    busy.Now();  // between steps: called at once, and the count starts again
    EXPECT_EQ(calls, 13);
    // Without the restart, 60 + 99 = 159 would pass 100 and bring a call.
    busy.Count(99);
    EXPECT_EQ(calls, 13);
    BusyCalls none(WhileBusy{}, 1);
    none.Count();  // an empty hook is not called
    none.Now();
}

}  // namespace
