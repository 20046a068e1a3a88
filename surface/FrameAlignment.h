#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    Puts a page's periodic timer in step with the frame clock of the page's window. The
    framework wakes the message thread once for all timers that fall due together, so a
    20 ms tick that falls due with the window's frame shares its wake-up, and the
    repaints the tick asks for are drawn in that same wake-up or with the next frame.
    Out of step, the tick and the frames wake the message thread and the framework's
    timer thread separately.

    After alignAtNextFrame() the next frame restarts the timer with its own period, which
    brings it onto the frame's phase; a timer that runs no longer by then is left
    alone. A component without a window has no frames: nothing happens until it gets
    one. Message thread only.
*/
class FrameAlignment
{
public:
    FrameAlignment (juce::Component& component, juce::Timer& timer);

    /** Restarts the timer at the next frame (call it right after starting the timer). */
    void alignAtNextFrame() noexcept { pending = true; }

    bool isPending() const noexcept { return pending; }

private:
    void onFrame();

    juce::Timer& timer;
    bool pending = false;
    juce::VBlankAttachment frames; // last: it calls back into the members above
};
} // namespace sorvik::component
