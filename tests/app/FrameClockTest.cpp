// The program's frames run only while something is due, start again when a repaint, a
// timer or an input asks for one, and leave a window the display hides undrawn.
// The test moves the pointer and hides a window through the framework's own display connection.
#include <gtest/gtest.h>
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "FrameWindows.h"

#include <functional>

namespace sorvik::test
{
namespace
{
    /** The frame clock has stopped: no timer runs and every window is drawn. */
    bool framesStopped()
    {
        return pumpUntil ([] { return ! FrameTimer::clockIsRunning(); });
    }

    /** Moves the pointer into the window, as a hand would: the display reports it as input. */
    void movePointerInto (juce::Component& window, int x)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        const auto handle = reinterpret_cast<::Window> (window.getPeer()->getNativeHandle());
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xWarpPointer (display, None, handle, 0, 0, 0, 0, x, 50);
        juce::X11Symbols::getInstance()->xFlush (display);
    }
} // namespace

TEST (FrameClockTest, theFramesStopWhileNothingIsDueAndARepaintATimerOrAnInputBringsTheNextFrame)
{
    if (! FrameTimer::framesDrawWindows())
        GTEST_SKIP() << "the framework's display link draws the windows here";
    const ProgramFrameRates rates;
    CountingWindow window;
    ASSERT_TRUE (pumpUntil ([&] { return window.paints > 0; })) << "the window is drawn at all";

    struct Once : FrameTimer
    {
        void timerCallback() override
        {
            ++ticks;
            stopTimer();
        }
        int ticks = 0;
    } once;

    // Each asks for a frame in its own way, and then sees it answered.
    int paintsBefore = 0;
    const struct
    {
        const char* what;
        std::function<void()> ask;
        std::function<bool()> answered;
    } cases[] = {
        {"a repaint", [&] { window.repaint(); }, [&] { return window.paints > paintsBefore; }},
        {"a timer start", [&] { once.startTimer (20); }, [&] { return once.ticks > 0; }},
        {"an input", [&] { movePointerInto (window, 20); }, [] { return true; }},
        {"another input", [&] { movePointerInto (window, 120); }, [] { return true; }},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (framesStopped()) << "before " << c.what;
        const auto frames = FrameTimer::framesRun();
        paintsBefore = window.paints;
        once.ticks = 0;
        c.ask();
        EXPECT_TRUE (pumpUntil ([&] { return FrameTimer::framesRun() > frames; }))
            << c.what << " brought no frame";
        EXPECT_TRUE (pumpUntil (c.answered)) << c.what;
        EXPECT_TRUE (framesStopped()) << "after " << c.what;
    }
}

TEST (FrameClockTest, aWindowTheDisplayHidesIsNotDrawnUntilItIsShownAgain)
{
    if (! FrameTimer::framesDrawWindows())
        GTEST_SKIP() << "the framework's display link draws the windows here";
    const ProgramFrameRates rates;
    CountingWindow window;
    ASSERT_TRUE (pumpUntil ([&] { return window.paints > 0; })) << "the window is drawn at all";

    // As a window manager minimises a window: the window leaves the screen, the program is not told.
    // Waiting for the display's answer takes the event that reports it into Xlib's queue, as any
    // call of the program that waits for an answer may: it must be seen all the same.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = reinterpret_cast<::Window> (window.getPeer()->getNativeHandle());
    const auto setMapped = [&] (bool mapped)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        if (mapped)
            x->xMapWindow (display, handle);
        else
            x->xUnmapWindow (display, handle);
        x->xSync (display, False);
    };
    ASSERT_TRUE (framesStopped());
    const auto frames = FrameTimer::framesRun();
    setMapped (false);
    ASSERT_TRUE (pumpUntil ([&] { return FrameTimer::framesRun() > frames; })) << "the display told of it";
    ASSERT_TRUE (framesStopped());

    RepaintingTimer animation (window);
    const int paints = window.paints;
    animation.startTimer (FrameTimer::frameMs);
    ASSERT_TRUE (pumpUntil ([&] { return animation.ticks >= 10; }));
    EXPECT_EQ (window.paints, paints) << "drawn while hidden";

    setMapped (true);
    EXPECT_TRUE (pumpUntil ([&] { return window.paints > paints; })) << "drawn again once shown";
    animation.stopTimer();
}
} // namespace sorvik::test
