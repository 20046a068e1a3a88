#pragma once

// Xlib for the tests that put windows on the test run's display. Nothing here includes
// Xlib: its macros clash with the test framework's names.

#include <chrono>

struct _XDisplay; // Xlib's Display

namespace sorvik::test
{
/** Makes Xlib safe for the framework's threads, and keeps its errors from ending the run. Before any other Xlib call.
 */
void prepareXlib();

/**
    Opens the display (name; DISPLAY's where it is null), asking again for as long as the
    deadline while no server takes the connection: an X server turns clients away while it
    starts afresh, which it does whenever its last client has left (as xvfb-run's does
    between two tests), and on a busy machine that takes it a while. Null when none took it.
*/
_XDisplay* openDisplay (const char* name, std::chrono::milliseconds deadline);

/**
    Prepares Xlib and reaches the test run's display however busy the machine is, then holds
    that connection for the rest of the run: with a client of its own, the server does not
    start afresh under the framework, which opens the display next. The connection, which
    the tests may use; null where DISPLAY names none or nothing answered within the patience.
*/
_XDisplay* reachRunDisplay();
} // namespace sorvik::test
