#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::desktopWindows
{
/** What the window manager is told about a window's size: its limits and the shape it keeps. */
struct SizeRules
{
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    int aspectWidth = 0, aspectHeight = 0; // the width to height ratio it keeps; 0 for none
    int baseWidth = 0, baseHeight = 0;     // what the window adds around what keeps the ratio (its own title bar)
};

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

/**
    From now on every window of the program opens where it was put, also where the window
    manager takes its time to place it (the program moves no window the manager is placing),
    and is shown again where it was; the program knows where each window is on the screen,
    also when the window manager moves the frame it took the window into without telling
    the window (as while it places it); and every write
    of a window's size hints (on X11 its WM_NORMAL_HINTS, the framework's own included)
    carries its place and size. Call before the first window is shown.
*/
void keepWindowsInPlace();

/**
    Gives a window on the desktop size rules that the window manager is told from now on
    (on X11 in its WM_NORMAL_HINTS, with the ratio holding for the window less its base
    size: the whole window where it has none). The
    framework writes these hints itself whenever it moves or sizes the window, leaving
    out the limits and the ratio: every such write carries the window's rules. Call
    again when the rules change; they go with the window.
*/
void tellSizeRules (juce::Component& window, const SizeRules& rules);

/**
    For a document window that draws its title bar itself: tells the window manager to draw
    no title bar, buttons or frame of its own around it, and which of the title bar's
    actions the window offers (moving it; closing, minimising and maximising it where it
    shows that button; resizing it where it can be resized). Call once the window is on
    the desktop, before it is shown.

    A window manager draws its own set of buttons on every title bar it draws, whatever
    the window says it offers (openbox: minimise, maximise and close on each): a window
    that shows fewer buttons than that, or none, draws its title bar itself. On X11 this
    is the window's _MOTIF_WM_HINTS, with its functions and no decorations.
*/
void tellOwnTitleBar (juce::DocumentWindow& window);

/**
    Makes a window that draws its title bar itself an ordinary window of the application
    for the window manager, which it can move, resize, maximise and list. (The framework
    marks every window without the window manager's title bar as one the manager should
    leave alone, as it does its menus.) Call once the window is on the desktop, before it
    is shown.
*/
void tellApplicationWindow (juce::Component& window);

/** Tells the window manager that a window that cannot be resized keeps the size it has now: call after every size. */
void tellFixedSize (juce::Component& window);
} // namespace sorvik::desktopWindows
