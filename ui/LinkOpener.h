#pragma once

#include "ui/LinkAddress.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace sorvik::component
{
/**
    Opens a link (a web page, a mail address) in the user's browser or mail program, without
    waiting for it: the address is checked first (checkLink), and one that is refused is
    never handed to any program. Otherwise the first of the usual openers found on the
    search path (xdg-open, then the system's browser, then two common browsers) is started
    with the address as its one argument, never through a shell, in a session of its own,
    with nothing of ours open but the standard three, which read and write nothing. An
    opener that ends with an error (xdg-open does when it finds no browser) hands the
    address to the next one.

    Where the link is not opened, failed runs once with the reason, on the message thread,
    from the message loop, and the log has one line that says why.

    Every program started is reaped as soon as it ends, from the message loop, so none is
    ever left behind defunct; one that still runs when the program quits is left to the
    system.
*/
void openLink (const juce::String& address, std::function<void (LinkFailure)> failed);

/** The same with the folders searched for the openers given (the system's search path otherwise). */
void openLink (const juce::String& address, std::function<void (LinkFailure)> failed,
               const juce::StringArray& searchPath);

/** The folders of the PATH environment variable, in order. */
juce::StringArray systemSearchPath();
} // namespace sorvik::component
