#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::frameRate
{
/**
    The rate at which a window's own frame timer runs where the display reports no
    refresh rate. The framework then falls back to 100 Hz, and every window wakes the
    message thread a hundred times a second, also when nothing changes. The pages never
    draw more often than their 20 ms tick, so 50 Hz loses nothing and halves those
    wake-ups. Displays that report a rate (every real monitor) keep it.
*/
constexpr double fallbackHz = 50.0;

/**
    The rate of the windows' own frame timers where the program's frames draw the windows
    (see FrameTimer::framesDrawWindows): they only stand in for the frames when no frame
    timer runs, which the main window's watch prevents while it is open. Each such timer
    wakes the framework's timer thread three times and the message thread once.
*/
constexpr double backstopHz = 1.0;

/** Gives each display without a refresh rate the given one; returns how many it changed. */
int fillUnknownRefreshRates (juce::Array<juce::Displays::Display>& displays, double hz = fallbackHz);

/** Gives every display the given rate, reported or not; returns how many it changed. */
int setRefreshRates (juce::Array<juce::Displays::Display>& displays, double hz);

/**
    Sets the desktop's displays as this platform's windows want them: every display at
    the backstop where the frames draw the windows, else the displays without a rate at
    the fallback. A window reads the rate when it is created and when its bounds change,
    so call this before the first window opens, and again when the framework may have
    read its displays afresh (after a change of the global scale or of the desktop's
    settings). Returns how many displays it changed.
*/
int applyWindowFrameRates();
} // namespace sorvik::frameRate
