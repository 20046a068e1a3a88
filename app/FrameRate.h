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

/** Gives each display without a refresh rate the given one; returns how many it changed. */
int fillUnknownRefreshRates (juce::Array<juce::Displays::Display>& displays, double hz = fallbackHz);

/**
    Sets up how this platform's windows are drawn: where the program's frames draw them
    (see FrameTimer::framesDrawWindows), the frames watch every window from now on and
    the windows' own frame timers never run; elsewhere the displays without a rate get
    the fallback. A window reads the rate when it is created and when its bounds change,
    so call this before the windows open, and again when the framework may have read its
    displays afresh (after a change of the global scale or of the desktop's settings).
    Returns how many displays got the fallback.
*/
int applyWindowFrameRates();
} // namespace sorvik::frameRate
