#include "platform/PumpRateLimit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using std::chrono::milliseconds;

struct PumpCase {
    const char* name;
    std::vector<int> callTimesMs;  // the clock at each call
    std::vector<bool> pumps;       // whether each call pumps
};

class PumpRateLimitTest : public ::testing::TestWithParam<PumpCase> {};

TEST_P(PumpRateLimitTest, PumpsOnTheFirstCallAndThenOncePerInterval)
{
    const PumpCase& c = GetParam();
    milliseconds now{0};
    PumpRateLimit rate(milliseconds{20}, [&] { return std::chrono::nanoseconds(now); });
    std::vector<bool> pumps;
    for (int t : c.callTimesMs) {
        now = milliseconds{t};
        pumps.push_back(rate.Due());
    }
    EXPECT_EQ(pumps, c.pumps);
}

// The interval counts from the last pump, not from the last call; a clock that starts at a
// large value or stands still changes nothing.
const PumpCase kCases[] = {
    {"FirstCallAlwaysPumps", {5000}, {true}},
    {"CallsWithinTheIntervalReturnAtOnce", {0, 1, 10, 19}, {true, false, false, false}},
    {"ExactlyTheIntervalPumps", {0, 20, 40}, {true, true, true}},
    {"IntervalCountsFromTheLastPump", {0, 15, 25, 35, 44, 45}, {true, false, true, false, false, true}},
    {"StandingClockPumpsOnce", {7, 7, 7}, {true, false, false}},
    {"LongPauseThenPumpAtOnce", {0, 1000, 1001}, {true, true, false}},
};

INSTANTIATE_TEST_SUITE_P(Calls, PumpRateLimitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PumpCase>& info) { return std::string(info.param.name); });

TEST(PumpRateLimitClock, WithoutAGivenClockTheFirstCallPumpsAndAnImmediateSecondDoesNot)
{
    // An hour-long interval keeps the second call inside it on any machine.
    PumpRateLimit rate(std::chrono::hours{1});
    EXPECT_TRUE(rate.Due());
    EXPECT_FALSE(rate.Due());
}
}  // namespace
