#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::desktopWindows
{
/**
    Makes a window a modal question of the program for the window manager; call once its
    window exists and before it is first shown. It becomes a dialog that is modal for,
    and transient for, the whole group of the program's windows (on X11: the window type
    and state _NET_WM_WINDOW_TYPE_DIALOG and _NET_WM_STATE_MODAL, WM_TRANSIENT_FOR the root
    window, the group the window group of WM_HINTS, which every window of the program
    carries from then on). The window manager then opens it above every window it blocks,
    keeps it there, raises it with any of them and gives it the keyboard when the user
    turns to one of them: the framework's own attempts to raise it can be refused as
    stealing the focus, and left the question hidden behind a window it blocked.
*/
void tellModal (juce::Component& window);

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
