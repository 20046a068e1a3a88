#pragma once

#include <cstddef>

namespace sorvik::eventLoop
{
/**
    Tells the message loop of a descriptor whose reader reads ahead into a queue of its
    own (as Xlib does: any call that waits for the display's answer takes the events that
    came with it). While queued() says events wait there, the loop calls the descriptor's
    reader instead of sleeping until the descriptor has more to read, which it may never
    have. Message thread only; queued() runs on the message thread.
*/
void setReadAhead (int fd, bool (*queued)());

/** How many of the framework's timers (juce::Timer) are running: none while nothing is due. */
std::size_t timersRunning();
} // namespace sorvik::eventLoop
