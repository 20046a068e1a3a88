#include "surface/FrameAlignment.h"

namespace sorvik::component
{
FrameAlignment::FrameAlignment (juce::Component& component, juce::Timer& t)
    : timer (t)
    , frames (&component, [this] { onFrame(); })
{
}

void FrameAlignment::onFrame()
{
    if (! std::exchange (pending, false) || ! timer.isTimerRunning())
        return;
    // Called from the frame's own timer callback, which has just counted that timer's next
    // period from now: the restarted timer falls due with it from here on.
    timer.startTimer (timer.getTimerInterval());
}
} // namespace sorvik::component
