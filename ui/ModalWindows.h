#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::desktopWindows
{
/** Whether a modal window lets a click through to this component: the status item in the tray only. */
bool passesModalWindows (const juce::Component* component);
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
