// Timers that tick with the program's frames: in lockstep, safe to change from a tick, never re-entered.
#include "ui/FrameTimer.h"

#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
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
    // The 20 ms timer counts the frames (it ticks first, being started first); the others
    // note the count at their ticks. Ticks that shared no frame, or drifted as separate
    // timers do, would show gaps other than their whole number of frames.
    int frame = 0;
    Ticking counter, every40, every60;
    std::vector<int> at40, at60;
    counter.tick = [&] { ++frame; };
    every40.tick = [&] { at40.push_back (frame); };
    every60.tick = [&] { at60.push_back (frame); };
    counter.startTimer (20);
    every40.startTimer (40);
    every60.startTimer (60);
    EXPECT_TRUE (FrameTimer::clockIsRunning());

    ASSERT_TRUE (pumpUntil ([&] { return at60.size() >= 6; }));
    for (std::size_t i = 1; i < at40.size(); ++i)
        EXPECT_EQ (at40[i] - at40[i - 1], 2) << "tick " << i;
    for (std::size_t i = 1; i < at60.size(); ++i)
        EXPECT_EQ (at60[i] - at60[i - 1], 3) << "tick " << i;
    EXPECT_EQ (at40.front() % 2, 0);
    EXPECT_EQ (at60.front() % 3, 0);

    for (auto* t : {&counter, &every40, &every60})
        t->stopTimer();
    EXPECT_FALSE (FrameTimer::clockIsRunning()) << "the clock stops with its last timer";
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
    int laterStartedAt = -1;
    std::vector<int> laterTicks;
    later.tick = [&] { laterTicks.push_back (frame); };

    Ticking killer;
    killer.tick = [&]
    {
        killer.stopTimer();
        victim.reset(); // due in this very frame, after the killer
        later.startTimer (60);
        laterStartedAt = frame;
    };
    killer.startTimer (40);
    victim->startTimer (40); // due on the same frames, after the killer

    ASSERT_TRUE (pumpUntil ([&] { return laterTicks.size() >= 2; }));
    EXPECT_EQ (victim, nullptr);
    EXPECT_EQ (victimTicks, 0) << "a timer deleted by an earlier tick of its frame is not called";
    EXPECT_FALSE (killer.isTimerRunning());
    EXPECT_EQ (laterTicks[0] - laterStartedAt, 3) << "a timer started by a tick first falls due a whole interval later";
    EXPECT_EQ (laterTicks[1] - laterTicks[0], 3);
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
        int frame = 0;
        Ticking counter, probe;
        std::vector<int> ticks;
        counter.tick = [&] { ++frame; };
        probe.tick = [&] { ticks.push_back (frame); };
        counter.startTimer (20);
        probe.startTimer (c.ms);
        EXPECT_EQ (probe.getTimerInterval(), c.ms);
        ASSERT_TRUE (pumpUntil ([&] { return ticks.size() >= 2; })) << c.ms << " ms";
        EXPECT_EQ (ticks[1] - ticks[0], c.framesPerTick) << c.ms << " ms";
    }
}
} // namespace sorvik::test
