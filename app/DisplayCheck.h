#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>

namespace sorvik::displayCheck
{
/** Why a display cannot serve the program's windows. */
enum class Lack
{
    none,      // it serves
    notOpened, // no server answered at the display named (or at the framework's default)
    noColours, // it answered, but offers no colour depth the framework draws with
    silent,    // something took the connection there and said nothing within the deadline
};

/**
    How long the display has to answer: long enough for a slow remote display (a tunnel
    over a poor link takes seconds), short enough that a start on a display that never
    answers (a server stopped, a socket that only takes connections) does not seem to hang.
*/
inline constexpr std::chrono::seconds answerDeadline{10};

/**
    Whether the program's windows can go on the display, asked of the framework (which
    opens its connection here when nothing has yet): the display must have been opened and
    offer one of the colour depths the framework draws with (16, 24 or 32 bits).
*/
Lack lackOfDisplay();

/**
    lackOfDisplay(), within the deadline. The framework connects on the calling thread and
    waits for the server's answer without end, so a display that takes the connection and
    never answers would hold the start for good. Past the deadline a thread of its own
    calls atDeadline (which says why and lets go of what others wait for), flushes the log
    and ends the process with status 1: the calling thread stays where the framework holds
    it. Whatever the framework does after the deadline is never seen.
*/
Lack lackOfDisplay (std::chrono::milliseconds deadline, const std::function<void()>& atDeadline);

/**
    What the program says when it ends for want of a display: that it needs one, and which
    it tried. displayVariable is DISPLAY's value (null where it is not set): where it names
    none, the framework tries ":0.0".
*/
juce::String whyItEnds (Lack lack, const char* displayVariable);
} // namespace sorvik::displayCheck
