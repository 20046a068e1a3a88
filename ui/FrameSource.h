#pragma once

#include <memory>

namespace sorvik::frameSource
{
/**
    Where the program's frames come from, and what a frame does for the windows: the
    one place that knows the platform's windowing.

    On Linux a kernel timer wakes the message loop itself every frame, with no thread of
    its own, and the frames draw the windows as the framework's per-window frame timer
    would: the paints the display has finished are taken in first, and a window whose
    last paint is still being shown is drawn at a later frame. Elsewhere a framework timer
    gives the frames, and the framework's display link draws the windows.
*/
class Clock
{
public:
    /**
        Calls onFrame on the message thread every periodMs from now on, until destroyed.
        A frame may destroy its clock.
    */
    Clock (int periodMs, void (*onFrame)());
    ~Clock();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/** Whether frames draw the windows here (and the framework's own frame timers may run slowly). */
bool drawsWindows() noexcept;

/** Takes in the paints the display has finished, for every window (before a frame's ticks). */
void takeInFinishedPaints();

/** Draws what every window was asked to repaint, where its last paint is done (after a frame's ticks). */
void drawWindows();
} // namespace sorvik::frameSource
