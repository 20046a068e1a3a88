#pragma once

// The monitors' areas as the desktop gives them to the windows: each monitor less its panels.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace sorvik::monitorAreas
{
/**
    From now on the framework's list of displays follows the monitors, and each display's
    user area is the part the panels leave. The framework reads its displays once, and
    again only when the desktop's scale changes, and gives each display's whole area as its
    user area: a window never saw another resolution or a monitor come or go, and a window
    kept within 90 % of its monitor reached under the panels.

    On X11 the list is read afresh when the display reports a change of its monitors
    (RandR: another resolution, a monitor plugged in, out, moved or turned), and the user
    areas are given again when the work area changes (the root window's _NET_WORKAREA,
    which the window manager sets to the screen less its panels, one for each desktop, or
    _NET_CURRENT_DESKTOP). A display's user area is its share of the shown desktop's work
    area (see shareOf). The display's events drive it: nothing asks the display again and
    again. Every window is told (juce::Component::parentSizeChanged) once a display's area
    or user area has changed, with the user areas given.

    Call once the framework has its display, before the first window is placed; call again
    after the framework was shut down and started anew. Message thread only.
*/
void follow();

/**
    The user area of a display as follow() gives it, from the display's whole area and the
    work area last read. Right also while the framework tells the windows of a change it
    read itself, when the list it has just read still gives each display's whole area.
*/
juce::Rectangle<int> userAreaOf (const juce::Displays::Display& display);

/**
    A monitor's share of the work area: the part of the monitor within it. The whole
    monitor where there is no work area, or where the work area lies elsewhere (the window
    manager names one rectangle for all monitors together).
*/
juce::Rectangle<int> shareOf (juce::Rectangle<int> monitor, std::optional<juce::Rectangle<int>> workArea);

/**
    The shown desktop's work area from the items of _NET_WORKAREA (x, y, width and height
    for each desktop in turn): the current desktop's, else the first desktop's (a window
    manager may name one for all); nothing where neither names an area of some size.
*/
std::optional<juce::Rectangle<int>> workAreaOf (const std::vector<long>& items, long currentDesktop);
} // namespace sorvik::monitorAreas
