#pragma once

namespace sorvik::displayLoss
{
/**
    When the framework's connection to its display breaks (the server has ended, the link
    to it is cut), Xlib calls the handler of such errors and then ends the process at once
    with status 1, so nothing of the program's own orderly end runs. From now on,
    lastWords runs first, once, on the thread that found the connection broken, and then
    the framework's own handler; it must not use the display. Does nothing where the
    framework has no display (yet).
*/
void beforeTheEnd (void (*lastWords)());
} // namespace sorvik::displayLoss
