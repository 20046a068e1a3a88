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
    area (see shareOf and workAreaOf). The display's events drive it: nothing asks the
    display again and again. Every window is told (juce::Component::parentSizeChanged)
    once a display's area or user area has changed, with the user areas given.

    Where RandR lists no active monitor (an output turned off, as some virtual and remote
    servers run), the framework takes the work area itself for its display, the work
    area's size for the monitor's and its corner for the screen's (so that every place
    on the screen is shifted by it), and any client of the display can set that property
    to anything: the framework is handed the screen where it reads the work area, so that
    its display there is the screen, whose user area is the work area as on every other
    monitor. (It reads that property for nothing else.)

    Call once the framework has its display, before the first window is made (a document
    window places itself on the displays as it is made); call again after the framework
    was shut down and started anew. Message thread only.
*/
void follow();

/**
    The user area of a display as follow() gives it, from the display's whole area and the
    work area last read. Right also while the framework tells the windows of a change it
    read itself, when the list it has just read still gives each display's whole area.
*/
juce::Rectangle<int> userAreaOf (const juce::Displays::Display& display);

/**
    The least a user area must hold to be believed, in the displays' (logical) pixels: the
    program's main window at its smallest. A work area that leaves a monitor less than
    that (any client of the display can set one of a pixel) is no work area for that
    monitor, whose user area is then its whole area: a property of somebody else's can
    neither shrink the window step by step nor push it out of reach. The user areas are
    given again at once (the windows are not told: the main window, which asks, computes
    its limits right afterwards). Nothing until it is first called.
*/
void needAtLeast (juce::Point<int> least);

/**
    A monitor's share of the work area: the part of the monitor within it. The whole
    monitor where there is no work area, where the work area lies elsewhere (the window
    manager names one rectangle for all monitors together), where the share is smaller
    than least in either direction, or where the work area is no rectangle of ints (its
    right or bottom edge beyond what an int holds).
*/
juce::Rectangle<int> shareOf (juce::Rectangle<int> monitor, std::optional<juce::Rectangle<int>> workArea,
                              juce::Point<int> least = {});

/**
    The shown desktop's work area from the items of _NET_WORKAREA (x, y, width and height
    for each desktop in turn): the current desktop's, else the first desktop's (a window
    manager may name one for all); nothing where neither names an area of some size that
    lies wholly on the screen (screen: the root window's area, in its pixels).
*/
std::optional<juce::Rectangle<int>> workAreaOf (const std::vector<long>& items, long currentDesktop,
                                                juce::Rectangle<int> screen);
/**
    Which of the monitors (their whole areas) holds a window at bounds: the one with the
    largest part of it; of two with as much, the one listed first; where none holds any of
    it, the one nearest to its centre. -1 where there is no monitor. Every window of the
    program that goes by its monitor goes by this one: the main window takes its limits and
    its place from it, and a window centred on the screen opens on it.
*/
int monitorHolding (juce::Rectangle<int> window, const std::vector<juce::Rectangle<int>>& monitors);

/**
    Whether the user can take a window by its title bar: one of the areas (the monitors' user
    areas) shows a piece of grip, the part of the title bar by which the window is dragged, at
    least least.x wide and least.y high (all of it, where it is smaller). A window moved on
    none of them, or with a sliver on one, cannot be taken back by the user where no window
    manager keeps it in reach. A grip of no size counts as within reach.
*/
bool withinReach (juce::Rectangle<int> grip, juce::Point<int> least, const std::vector<juce::Rectangle<int>>& areas);

/** The framework's display that monitorHolding() names for a window at bounds, or null where it lists none. */
const juce::Displays::Display* displayHolding (juce::Rectangle<int> window);
} // namespace sorvik::monitorAreas
