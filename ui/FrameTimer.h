#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace sorvik
{
/**
    A timer that ticks with the program's frames: one clock of 20 ms on the message
    thread, which the pages' ticks and the windows' drawing share. Every frame timer
    that falls due on a frame runs in that frame's one wake-up of the message thread,
    so timers never wake it apart.

    Only the frames that something needs run: the next one a timer falls due on, and
    where the frames draw the windows (see framesDrawWindows()), the next one after a
    window asked to be drawn, a window appeared or the display reported input. While
    nothing is due the clock stops and the message thread sleeps. A frame first runs
    the timers that fall due, then draws what they and everything else asked to
    repaint; the framework's own per-window frame timers then never run.

    The interval is rounded to whole frames, at least one. A started timer first falls
    due a whole interval after the frame it was started in, and each tick a whole
    interval after the frame of the one before; restarting it counts from there again.
    Frames do not catch up: when the message thread was busy for several, the next frame
    runs once, and a timer whose ticks it missed ticks once. A tick is never re-entered, also when it runs a modal loop
    in which frames go on. A timer can be started, stopped or deleted from any tick,
    its own included. Message thread only.

    The names follow juce::Timer, so a class changes its base and nothing else.
*/
class FrameTimer
{
public:
    static constexpr int frameMs = 20;

    FrameTimer() = default;
    virtual ~FrameTimer();

    virtual void timerCallback() = 0;

    void startTimer (int intervalMs);
    void stopTimer() noexcept;
    bool isTimerRunning() const noexcept { return running; }
    /** The interval as started, in milliseconds (0 when never started). */
    int getTimerInterval() const noexcept { return intervalMs; }

    /** Whether the frames draw the windows here (on Linux; elsewhere the framework's display link does). */
    static bool framesDrawWindows() noexcept;

    /**
        From now on the frames draw every window when it asks for it (see the class
        comment), and a frame comes soon to draw what is pending. The program's shell
        calls it once its first window exists.
    */
    static void watchWindows();

    /** Whether a frame is due: a timer runs, or a window waits to be drawn. */
    static bool clockIsRunning() noexcept;

    /** The number of the frame whose time came last (in a tick: its frame); frames are 20 ms apart. */
    static std::int64_t currentFrame() noexcept;

    /** How many frames have run in this process (to see that none runs while nothing is due). */
    static std::int64_t framesRun() noexcept;

private:
    friend class FrameClock;

    int intervalMs = 0;
    int periodFrames = 0;
    std::int64_t dueFrame = 0;
    bool running = false;
    bool inCallback = false;

    JUCE_DECLARE_NON_COPYABLE (FrameTimer)
};
} // namespace sorvik
