#pragma once

#include <chrono>

/**
    A sleep until a point in time that another thread can cut short, for a thread that
    sleeps between short cycles all day. It waits on a pipe with a time-out: one system
    call per sleep, where a condition variable takes a second one on every return from
    its wait, to wake whoever might be waiting for its mutex.

    A wake that comes while the sleeper is not sleeping ends its next sleep at once.
*/
class Wakeable
{
public:
    Wakeable();
    ~Wakeable();

    Wakeable (const Wakeable&) = delete;
    Wakeable& operator= (const Wakeable&) = delete;

    /** Sleeps until the deadline or a wake, whichever comes first; true when woken. One thread at a time. */
    bool sleepUntil (std::chrono::steady_clock::time_point deadline);

    /** Ends the current sleep, or the next one. From any thread. */
    void wake() noexcept;

    /** Drops the wakes given so far, so that the next sleep lasts. The sleeper's thread only. */
    void forgetWakes() noexcept;

private:
    int readEnd = -1, writeEnd = -1;
};
