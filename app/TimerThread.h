#pragma once

namespace sorvik::timerThread
{
/**
    The framework runs every timer from a thread of its own, which wakes whenever a timer
    falls due only to post a message to the message thread, and which the message thread
    wakes again once the timers have run. On Linux the woken thread preempts the thread
    that woke it, so each such wake-up costs the message thread two more context switches
    for a few microseconds of work. As a batch thread it runs when a CPU comes free
    instead, at most a scheduling slice later on a fully loaded machine.

    Changes the framework's timer thread, if it runs; returns whether it did. Only on
    Linux; elsewhere it does nothing and returns false.
*/
bool runAsBatchThread();

/** The same for any thread of this process by its name (as the kernel keeps it, at most 15 characters). */
bool runAsBatchThread (const char* threadName);
} // namespace sorvik::timerThread
