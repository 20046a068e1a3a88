#pragma once

#include <juce_core/juce_core.h>

namespace sorvik
{
/**
    Lets one instance of the program work at a time, through a named lock that other
    processes see. It is tried before anything else is built: a second instance opens
    no interface and starts no thread, timer or detector. An instance started with the
    relaunch marker as its whole command line (after a firmware update) waits a while
    for the quitting instance to let go of the lock, so that old and new never drive one
    interface together.
*/
class InstanceGate
{
public:
    enum class Outcome
    {
        runs,    // the lock is this instance's
        refused, // another instance holds it: end at once
    };

    /** The lock's name: the relaunch marker and the user id, so that one user's lock file never stands in another's
     * way. */
    static juce::String defaultLockName();

    explicit InstanceGate (const juce::String& lockName = defaultLockName());
    ~InstanceGate();

    InstanceGate (const InstanceGate&) = delete;
    InstanceGate& operator= (const InstanceGate&) = delete;

    /**
        Tries the lock at once; with the relaunch marker as the command line (compared
        exactly), keeps trying for up to relaunchWaitMs.
    */
    Outcome enter (const juce::String& commandLine, int relaunchWaitMs = 5000);

    /** Lets go of the lock, if held. */
    void leave();

    bool isHeld() const noexcept { return held; }

private:
    juce::InterProcessLock lock;
    bool held = false;
};
} // namespace sorvik
