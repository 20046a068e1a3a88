#pragma once

// The system's refusal of a new thread, as at the user's limit of processes (where every
// thread counts), within the test's own process: pthread_create fails with EAGAIN, so
// std::thread throws its std::system_error and juce::Thread::startThread returns false,
// exactly as they do there. Linked into a test binary through ThreadsRefused.cpp, which
// stands in for pthread_create; not available under the sanitizers, which stand in for it
// themselves (a test skips then).

namespace sorvik::test
{
class ThreadsRefused
{
public:
    /** Whether this binary can refuse threads. */
    static bool available() noexcept;

    /** From now until it goes, no thread of the process can be made. */
    ThreadsRefused();
    ~ThreadsRefused();

    ThreadsRefused (const ThreadsRefused&) = delete;
    ThreadsRefused& operator= (const ThreadsRefused&) = delete;

    /** How many threads were refused since this began. */
    int refusals() const noexcept;

private:
    int refusedBefore = 0;
};
} // namespace sorvik::test
