/*
 * Checks TimerDecisions on its own, with no device or component. Each test feeds tick() what one
 * timer tick reads: a sample rate, byte 37, a latched-press flag and an action. It then compares
 * the optional decisions returned, where nullopt means nothing to change. The update-check
 * countdown is armed separately and polled with updateCheckDue(). The UpdateBusy tests check that
 * the flag has a single owner across threads, held by a move-only Claim that clears it when it
 * ends.
 */
#include "surface/kordan2/TimerDecisions.h"
#include "surface/UpdateBusy.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace sorvik::component::kordan2;
using sorvik::component::UpdateBusyFlag;

// Armed once, the check falls due on tick 1500 only; the countdown then reads 0, and the remaining
// 2500 ticks never fire it again.
TEST (TimerDecisions, theAutomaticUpdateCheckFallsDueOnceAtItsTickAndNeverAgain)
{
    TimerDecisions t;
    t.armUpdateCheck();
    int dueAt = 0, dueCount = 0;
    for (int tick = 1; tick <= 4000; ++tick)
        if (t.updateCheckDue())
        {
            dueAt = tick;
            ++dueCount;
        }
    EXPECT_EQ (dueCount, 1);
    EXPECT_EQ (dueAt, 1500);
    EXPECT_EQ (t.updateCheckCountdown(), 0);
}

// Without armUpdateCheck(), none of 2000 polls is due.
TEST (TimerDecisions, anUnarmedPageNeverChecks)
{
    TimerDecisions t;
    for (int tick = 0; tick < 2000; ++tick)
        ASSERT_FALSE (t.updateCheckDue());
}

// A tick compares its rate only with the last one it handled, so rates passed between ticks never
// count: 48000, 44100, 96000 reads as entering, and a tick that stays on one side gives nullopt.
TEST (TimerDecisions, theLockFollowsTheSideOf96kHzAcrossTicksTheTimerNeverSaw)
{
    // Each step is what one timer tick reads; between two ticks the device may have
    // changed the rate several times (a stalled message thread).
    const struct
    {
        std::uint32_t rate;
        std::optional<bool> lock;
    } steps[] = {
        {48000, std::nullopt}, // as built
        {96000, true},         // entering
        {96000, std::nullopt}, // staying
        {44100, false},        // leaving
        {48000, std::nullopt}, // between two other rates
        {96000, true},         // 48 -> 44.1 -> 96 while the timer was held up
        {48000, false},        // 96 -> 44.1 -> 48: still a leave
        {48000, std::nullopt},
    };
    TimerDecisions t;
    // Built at 48 kHz, the page starts unlocked.
    EXPECT_FALSE (t.start (48000));
    for (const auto& s : steps)
    {
        const auto a = t.tick ({s.rate, 0, false, 0});
        EXPECT_EQ (a.highRateLock, s.lock) << s.rate;
    }
}

TEST (TimerDecisions, aPageBuiltAt96kHzStartsLockedAndLiftsTheLockOnLeaving)
{
    TimerDecisions t;
    // Built at 96 kHz it starts locked, so staying there changes nothing and the first tick at
    // 48000 lifts the lock.
    EXPECT_TRUE (t.start (96000));
    EXPECT_EQ (t.tick ({96000, 0, false, 0}).highRateLock, std::nullopt);
    EXPECT_EQ (t.tick ({48000, 0, false, 0}).highRateLock, std::optional<bool> (false));
    EXPECT_EQ (t.lastHandledSampleRate(), 48000u);
}

// Only a 1 shows the overlay, and a 0 hides it only after the timer itself showed it; 2 and
// repeated values give nullopt.
TEST (TimerDecisions, theTimerShowsAndHidesOnlyItsOwnMeasurementOverlay)
{
    TimerDecisions t;
    t.start (48000);
    const struct
    {
        std::uint8_t byte37;
        std::optional<bool> overlay;
    } steps[] = {
        {0, std::nullopt}, // nothing shown by the timer: a 0 hides nothing (a strip's overlay stays)
        {1, true},         {1, std::nullopt}, {2, std::nullopt}, // other values change nothing
        {0, false},        {0, std::nullopt}, {1, true},
    };
    for (const auto& s : steps)
        EXPECT_EQ (t.tick ({48000, s.byte37, false, 0}).measurementOverlay, s.overlay) << int (s.byte37);
}

// The window is raised only for a latched press with action 0, and every other action listed
// leaves it.
TEST (TimerDecisions, aLatchedButtonPressRaisesTheWindowOnlyForTheShowWindowAction)
{
    TimerDecisions t;
    t.start (48000);
    EXPECT_TRUE (t.tick ({48000, 0, true, 0}).bringWindowToFront);
    EXPECT_FALSE (t.tick ({48000, 0, false, 0}).bringWindowToFront);
    for (std::uint8_t action : {1, 2, 8, 9, 12, 13, 14})
        EXPECT_FALSE (t.tick ({48000, 0, true, action}).bringWindowToFront) << int (action);
}

TEST (UpdateBusy, exactlyOneOfManyConcurrentClaimantsGetsTheFlag)
{
    auto flag = std::make_shared<UpdateBusyFlag>();
    std::atomic<int> winners{0};
    // The claims live outside the threads so that the winning one still holds the flag when
    // isBusy() is read.
    std::vector<UpdateBusyFlag::Claim> claims (8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < claims.size(); ++i)
        threads.emplace_back (
            [&, i]
            {
                claims[i] = flag->tryClaim();
                if (claims[i])
                    ++winners;
            });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ (winners.load(), 1);
    EXPECT_TRUE (flag->isBusy());
}

TEST (UpdateBusy, aClaimClearsTheFlagWhenItEndsAndAMovedClaimClearsItOnce)
{
    auto flag = std::make_shared<UpdateBusyFlag>();
    {
        auto claim = flag->tryClaim();
        ASSERT_TRUE (claim);
        EXPECT_FALSE (flag->tryClaim()); // an overlapping path is refused
        // The flag stays busy through the move, and releasing the moved-from claim does not clear
        // it; only carried, ending with the scope, does.
        auto carried = std::move (claim);
        EXPECT_TRUE (flag->isBusy());
        claim.release(); // the moved-from claim holds nothing
        EXPECT_TRUE (flag->isBusy());
    }
    EXPECT_FALSE (flag->isBusy());

    // A claim outlives the page that made it.
    auto claim = flag->tryClaim();
    // The test's own pointer to the flag goes first, and the claim is released after it.
    flag.reset();
    claim.release();
}
} // namespace
