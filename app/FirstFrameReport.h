#pragma once

namespace sorvik
{
/**
    For the application benchmark (scripts/bench-app): when the environment variable
    TONVANE_REPORT_FIRST_FRAME is set, the first call prints "first-frame-unix-ns N", the
    wall-clock time at which the main window's content was first drawn, to standard
    output. Later calls, and calls without the variable, do nothing.
*/
void reportFirstFrame();
} // namespace sorvik
