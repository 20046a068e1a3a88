#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::desktopWindows
{
/**
    Whether a modal window lets a click through to this component: the status item in the
    tray, and what a window holds that modal windows let through (letThrough).
*/
bool passesModalWindows (const juce::Component* component);

/**
    Has the program's modal windows (its questions, its update windows and its other modal
    windows: each asks passesModalWindows) let clicks through to what this window holds
    from now on, as if none were open: for a window that stands for something outside the
    program (the emulated interfaces' cables), which the user may reach for whatever the
    program asks. Every other window stays blocked, and so does the window itself: when
    it gains the focus, the modal window is brought to the front and takes the keyboard
    back, as from every window it blocks (nothing in the window should want the keyboard).
*/
void letThrough (juce::Component& window);
} // namespace sorvik::desktopWindows

namespace sorvik::component
{
/** Whether a modal window (a question, a menu, a modal window of the program) is open. */
bool anyModalWindowOpen();

/**
    Runs then, on the message thread, once no modal window is open: at once when none is,
    otherwise from the message loop once the last of them has closed, those that open in
    the meantime included. A window that opens by itself (an offer after a check) goes
    through here, so that it never comes over a question the user has not answered yet.
*/
void whenNoModalWindowIsOpen (std::function<void()> then);
} // namespace sorvik::component
