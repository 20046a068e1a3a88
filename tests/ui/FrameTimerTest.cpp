// Timers that tick with the program's frames: in lockstep, safe to change from a tick, never re-entered.
#include "ui/FrameTimer.h"

#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sorvik::test
{
namespace
{
    /** A frame timer whose tick is a function. */
    struct Ticking : FrameTimer
    {
        std::function<void()> tick = [] {};
        void timerCallback() override { tick(); }
    };
} // namespace

TEST (FrameTimerTest, timersOfDifferentIntervalsTickOnTheSameFramesWithoutDrift)
{
    // Timers started in one frame note the frame of every tick: never closer than their
    // interval, and exactly that whenever the frame came on time (a loaded machine makes
    // some frames late).
    Ticking starter, every40, every60;
    std::vector<std::int64_t> at40, at60;
    std::int64_t started = -1;
    every40.tick = [&] { at40.push_back (FrameTimer::currentFrame()); };
    every60.tick = [&] { at60.push_back (FrameTimer::currentFrame()); };
    starter.tick = [&]
    {
        starter.stopTimer();
        started = FrameTimer::currentFrame();
        every40.startTimer (40);
        every60.startTimer (60);
    };
    starter.startTimer (20);
    EXPECT_TRUE (FrameTimer::clockIsRunning());

    ASSERT_TRUE (pumpUntil ([&] { return at60.size() >= 6; }));
    for (const auto& [ticks, frames] : {std::pair (&at40, 2), std::pair (&at60, 3)})
    {
        EXPECT_GE (ticks->front() - started, frames) << "every " << frames << " ticked early";
        std::int64_t shortest = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 1; i < ticks->size(); ++i)
        {
            EXPECT_GE ((*ticks)[i] - (*ticks)[i - 1], frames) << "tick " << i << " of every " << frames;
            shortest = std::min (shortest, (*ticks)[i] - (*ticks)[i - 1]);
        }
        EXPECT_EQ (shortest, frames) << "every " << frames << " never ticked on its beat";
    }

    every40.stopTimer();
    every60.stopTimer();
    EXPECT_FALSE (FrameTimer::clockIsRunning()) << "the clock stops with its last timer";
}

TEST (FrameTimerTest, onlyTheFramesATimerFallsDueOnRun)
{
    // A timer of ten frames alone: the frames between its ticks are not run at all.
    Ticking slow;
    int ticks = 0;
    slow.tick = [&] { ++ticks; };
    slow.startTimer (200);
    const auto before = FrameTimer::framesRun();
    ASSERT_TRUE (pumpUntil ([&] { return ticks >= 3; }));
    slow.stopTimer();
    EXPECT_LE (FrameTimer::framesRun() - before, ticks) << "a frame ran that nothing was due on";
    EXPECT_FALSE (FrameTimer::clockIsRunning());
}

TEST (FrameTimerTest, aTickMayStopItselfDeleteAnotherDueTimerAndStartANewOne)
{
    int frame = 0;
    Ticking counter;
    counter.tick = [&] { ++frame; };
    counter.startTimer (20);

    auto victim = std::make_unique<Ticking>();
    int victimTicks = 0;
    victim->tick = [&] { ++victimTicks; };
    Ticking later;
    std::int64_t laterStartedAt = -1;
    std::vector<std::int64_t> laterTicks;
    later.tick = [&] { laterTicks.push_back (FrameTimer::currentFrame()); };

    Ticking killer;
    killer.tick = [&]
    {
        killer.stopTimer();
        victim.reset(); // due in this very frame, after the killer
        later.startTimer (60);
        laterStartedAt = FrameTimer::currentFrame();
    };
    killer.startTimer (40);
    victim->startTimer (40); // due on the same frames, after the killer

    ASSERT_TRUE (pumpUntil ([&] { return laterTicks.size() >= 2; }));
    EXPECT_EQ (victim, nullptr);
    EXPECT_EQ (victimTicks, 0) << "a timer deleted by an earlier tick of its frame is not called";
    EXPECT_FALSE (killer.isTimerRunning());
    // A whole interval later, or later still when a loaded machine made a frame late.
    EXPECT_GE (laterTicks[0] - laterStartedAt, 3) << "a timer started by a tick first falls due a whole interval later";
    EXPECT_GE (laterTicks[1] - laterTicks[0], 3);
    counter.stopTimer();
    later.stopTimer();
}

TEST (FrameTimerTest, aTickThatRunsAModalLoopIsNotReenteredWhileTheOtherTimersGoOn)
{
    Ticking looping, other;
    int loopingEntries = 0, depth = 0, deepest = 0, otherTicksInLoop = 0;
    bool inLoop = false;
    looping.tick = [&]
    {
        ++loopingEntries;
        deepest = std::max (deepest, ++depth);
        if (loopingEntries == 1)
        {
            // A modal loop that lasts until three frames have gone by inside it, however
            // slowly they come; the looping timer falls due on each of them too.
            inLoop = true;
            pumpUntil ([&] { return otherTicksInLoop >= 3; });
            inLoop = false;
        }
        --depth;
    };
    other.tick = [&]
    {
        if (inLoop)
            ++otherTicksInLoop;
    };
    looping.startTimer (20);
    other.startTimer (20);

    ASSERT_TRUE (pumpUntil ([&] { return loopingEntries >= 3; }));
    EXPECT_EQ (deepest, 1) << "the looping tick was entered again from its own loop";
    EXPECT_GE (otherTicksInLoop, 3) << "frames go on inside the loop";
    looping.stopTimer();
    other.stopTimer();
    EXPECT_FALSE (FrameTimer::clockIsRunning());
}

TEST (FrameTimerTest, aTickThatThrowsLeavesAClockThatStillTicksAndStillEnds)
{
    Ticking throwing;
    int ticks = 0;
    throwing.tick = [&]
    {
        if (++ticks == 1)
            throw std::runtime_error ("a failing tick");
    };
    throwing.startTimer (20);
    bool thrown = false;
    try
    {
        pumpUntil ([&] { return ticks >= 1; });
    }
    catch (const std::runtime_error&)
    {
        thrown = true;
    }
    ASSERT_TRUE (thrown) << "the exception leaves the frame";
    EXPECT_TRUE (pumpUntil ([&] { return ticks >= 3; })) << "later frames tick again";
    throwing.stopTimer();
    EXPECT_FALSE (FrameTimer::clockIsRunning()) << "the clock ends with its last timer";
}

TEST (FrameTimerTest, anIntervalIsRoundedToWholeFramesOfAtLeastOne)
{
    const struct
    {
        int ms, framesPerTick;
    } cases[] = {{1, 1}, {20, 1}, {29, 1}, {30, 2}, {240, 12}};

    for (const auto& c : cases)
    {
        Ticking probe;
        std::vector<std::int64_t> ticks;
        probe.tick = [&] { ticks.push_back (FrameTimer::currentFrame()); };
        probe.startTimer (c.ms);
        EXPECT_EQ (probe.getTimerInterval(), c.ms);
        ASSERT_TRUE (pumpUntil ([&] { return ticks.size() >= 5; })) << c.ms << " ms";
        // The shortest gap is the interval; a loaded machine may make one longer, never shorter.
        std::int64_t shortest = ticks[1] - ticks[0];
        for (std::size_t i = 1; i < ticks.size(); ++i)
            shortest = std::min (shortest, ticks[i] - ticks[i - 1]);
        EXPECT_EQ (shortest, c.framesPerTick) << c.ms << " ms";
    }
}
} // namespace sorvik::test
