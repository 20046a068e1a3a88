#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik
{
/**
    A timer that ticks with the program's frames: one clock of 20 ms on the message
    thread, which the pages' ticks and the windows' watches share. Every frame timer
    that falls due on a frame runs in that frame's one wake-up of the message thread,
    so timers never wake it apart.

    Where the frames also draw the windows (see framesDrawWindows()), a frame first runs
    the timers that fall due, then draws what they and everything else asked to repaint. The framework's own
    per-window frame timers are then only a backstop, and the framework's timer thread
    sleeps while nothing else runs.

    The interval is rounded to whole frames, at least one. A started timer first falls
    due a whole interval after the frame it was started in; restarting it counts from
    there again. Frames do not catch up: when the message thread was busy for several,
    the next frame runs once. A tick is never re-entered, also when it runs a modal loop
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
    /** Whether the clock is running, that is, whether any frame timer is. */
    static bool clockIsRunning() noexcept;

private:
    friend class FrameClock;

    int intervalMs = 0;
    int periodFrames = 0;
    int framesLeft = 0;
    bool running = false;
    bool inCallback = false;

    JUCE_DECLARE_NON_COPYABLE (FrameTimer)
};
} // namespace sorvik
