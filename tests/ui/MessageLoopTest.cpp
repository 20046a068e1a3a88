// The message loop at rest: nothing of the framework keeps waking it once nothing is due.
#include "juce/EventLoop.h"
#include "ui/FrameTimer.h"

#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
TEST (MessageLoopTest, aWindowAtRestLeavesNoFrameworkTimerRunning)
{
    // The framework watches which window is active with a timer of its own; on X11 every
    // change of focus says so itself, and the watch must not go on polling for ever. The
    // frames draw the window, as in the program, in place of its own frame timer.
    juce::DocumentWindow window ("At rest", juce::Colours::grey, juce::DocumentWindow::closeButton);
    window.setSize (200, 100);
    window.addToDesktop();
    FrameTimer::watchWindows();
    window.setVisible (true);
    window.toFront (true);
    pumpMessages();

    EXPECT_TRUE (pumpUntil ([] { return eventLoop::timersRunning() == 0; }))
        << eventLoop::timersRunning() << " framework timers still run";
}
} // namespace sorvik::test
