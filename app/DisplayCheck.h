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
    silent,    // something took the connection there and then said nothing for the deadline
};

/**
    How long the display may say nothing before the start ends: long enough for a slow
    remote display (a tunnel over a poor link takes seconds for one answer), short enough
    that a start on a display that never answers (a server stopped, a socket that only
    takes connections, a link that died) does not seem to hang.
*/
inline constexpr std::chrono::seconds answerDeadline{10};

/**
    Whether the program's windows can go on the display, asked of the framework (which
    opens its connection here when nothing has yet): the display must have been opened and
    offer one of the colour depths the framework draws with (16, 24 or 32 bits).
*/
Lack lackOfDisplay();

/**
    lackOfDisplay(), as long as the display answers. The framework connects on the calling
    thread and asks the server dozens of questions, one after the other, each time waiting
    for the answer without end: a display that takes the connection and falls silent, at
    once or after some answers, would hold the start for good, and one that answers slowly
    (each answer 0.3 s away over a remote link) takes far longer than the deadline in all.
    So the deadline counts the display's silence: a thread of its own watches the calling
    thread, which runs whenever an answer wakes it, and starts the count again each time
    it has run (on Linux; elsewhere the deadline counts from the call). Once the display
    has said nothing for the deadline, that thread calls atDeadline (which lets go of what
    others wait for and says why), flushes the log and ends the process with status 1: the
    calling thread stays where the framework holds it. Whatever the framework does after
    the deadline is never seen.
    Throws std::system_error where the watching thread cannot be made.
*/
Lack lackOfDisplay (std::chrono::milliseconds deadline, const std::function<void()>& atDeadline);

/**
    What the program says when it ends for want of a display: that it needs one, and which
    it tried. displayVariable is DISPLAY's value (null where it is not set): where it names
    none, the framework tries ":0.0".
*/
juce::String whyItEnds (Lack lack, const char* displayVariable);
} // namespace sorvik::displayCheck
