#pragma once

#include <cstdint>
#include <memory>

namespace sorvik::frameSource
{
/**
    Where the program's frames come from, and what a frame does for the windows: the
    one place that knows the platform's windowing.

    Frames fall on a fixed grid, frame n at the clock's start plus n periods, but only
    the frames that something asked for run: between them the message loop sleeps. On
    Linux a kernel timer among the message loop's descriptors gives them, with no
    thread of its own, and the frames draw the windows in place of the framework's
    per-window frame timers, which never run. Paints go to the display whole, without
    shared memory, so none waits for the display's answer and no answer wakes the loop.
    Elsewhere a framework timer gives the frames, and the framework's display link draws
    the windows.
*/
class Clock
{
public:
    /** onFrame is called on the message thread with the number of the frame that came. A frame may destroy its clock.
     */
    Clock (int periodMs, void (*onFrame) (std::int64_t frame));
    ~Clock();

    /** The number of the frame whose time came last (while a frame runs: that frame). */
    std::int64_t current() const noexcept;

    /**
        Asks for the given frame, unless one no later is asked for already. A frame whose
        time has passed runs as soon as the message loop is free. Once a frame has come,
        no further frame comes until one is asked for.
    */
    void ask (std::int64_t frame) noexcept;

    /** Asks for the given frame and for no other that was asked for; none (below zero) asks for nothing. */
    void askOnly (std::int64_t frame) noexcept;

    static constexpr std::int64_t none = -1;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/** Whether frames draw the windows here (and the framework's own frame timers do not run). */
bool drawsWindows() noexcept;

/**
    From now on, whenever a window asks to be drawn (a repaint anywhere in it), a window
    is created, or the display reports an event (input, a window shown, hidden, exposed
    or moved), calls wanted() on the message thread. Frames call this themselves; the
    first call also stops the framework's per-window frame timers. Does nothing where
    frames do not draw the windows, or before the display is open.
*/
void watchWindows (void (*wanted)());

/**
    After a frame's ticks: draws what the windows asked for, at most every second frame
    (every frame while a mouse button is held), and sends it to the display. Windows that
    cannot be seen (minimised or hidden) are not drawn until they are shown again.
    Returns whether a window still waits to be drawn, so that a later frame must come.
*/
bool drawWindows (std::int64_t frame);
} // namespace sorvik::frameSource
