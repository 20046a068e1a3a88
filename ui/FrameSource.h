#pragma once

#include <memory>

namespace sorvik::frameSource
{
/**
    Where the program's frames come from, and what a frame does for the windows: the
    one place that knows the platform's windowing.

    On Linux a kernel timer wakes the message loop itself every frame, with no thread of
    its own, and the frames draw the windows in place of the framework's per-window frame
    timers. Paints go to the display whole, without shared memory, so none waits for the
    display's answer and no answer wakes the loop. Elsewhere a framework timer gives the
    frames, and the framework's display link draws the windows.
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

/**
    After a frame's ticks: draws what the windows were asked to repaint, every second
    frame (every frame while a mouse button is held), and sends it to the display.
*/
void drawWindows();
} // namespace sorvik::frameSource
