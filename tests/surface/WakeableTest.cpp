// The sleep between device cycles, which a stop cuts short.
#include "surface/Wakeable.h"

#include "helpers/Patience.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An unwoken sleep returns false, and only once its deadline has passed; a deadline already past
// returns false too.
TEST (Wakeable, aSleepLastsUntilItsDeadlineUnlessWoken)
{
    Wakeable sleeper;
    const auto start = Clock::now();
    EXPECT_FALSE (sleeper.sleepUntil (start + 30ms));
    EXPECT_GE (Clock::now() - start, 30ms);
    EXPECT_FALSE (sleeper.sleepUntil (start)) << "a deadline already past";
}

TEST (Wakeable, aWakeFromAnotherThreadEndsTheSleepAtOnce)
{
    Wakeable sleeper;
    const auto start = Clock::now();
    std::thread waker (
        [&]
        {
            std::this_thread::sleep_for (20ms);
            sleeper.wake();
        });
    // The deadline is twice patience away, so an end before patience shows the wake ended it.
    EXPECT_TRUE (sleeper.sleepUntil (start + 2 * sorvik::test::patience));
    EXPECT_LT (Clock::now() - start, sorvik::test::patience);
    waker.join();
}

TEST (Wakeable, aWakeGivenBeforeTheSleepEndsTheNextSleepOnlyUnlessForgotten)
{
    Wakeable sleeper;
    // Wakes given before a sleep are kept but do not add up: the first sleep ends at once and the
    // next runs to its deadline.
    sleeper.wake();
    sleeper.wake();
    EXPECT_TRUE (sleeper.sleepUntil (Clock::now() + 10s)) << "the wake waits for the sleep";
    EXPECT_FALSE (sleeper.sleepUntil (Clock::now() + 20ms)) << "two wakes end one sleep";

    sleeper.wake();
    // forgetWakes() drops the pending wake, so the sleep runs its full 20 ms.
    sleeper.forgetWakes();
    EXPECT_FALSE (sleeper.sleepUntil (Clock::now() + 20ms));
}
} // namespace
