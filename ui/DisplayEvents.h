#pragma once

// The events the framework takes from its X display, seen by the program first.

union _XEvent;    // Xlib's XEvent: its headers stay out of the files that include this one
struct _XDisplay; // Xlib's Display

namespace sorvik::displayEvents
{
/** Sees an event the framework has just taken from its display, before the framework handles it. */
using Watcher = void (*) (const union _XEvent& event);

/**
    From now on every event the framework takes from its display passes the watcher, after
    the watchers added before it, on the thread that takes it (the message thread). A
    watcher is added once, however often it is given. Does nothing where the framework has
    no X display, or before it has opened it; the framework may be shut down and started
    again (tests do): call this again after, as every call sees that the events still pass.
*/
void watch (Watcher watcher);

/** The framework's connection to the X display; none before it has opened one, or where it has none. */
_XDisplay* frameworksDisplay();
} // namespace sorvik::displayEvents
