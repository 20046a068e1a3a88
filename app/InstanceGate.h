#pragma once

#include <juce_core/juce_core.h>

namespace sorvik
{
/**
    Lets one instance of the program work at a time, through a lock that other processes
    of the user see. It is tried before anything else is built: a second instance opens
    no interface and starts no thread, timer or detector. An instance started with the
    relaunch marker as its whole command line (after a firmware update) waits a while
    for the quitting instance to let go of the lock, so that old and new never drive one
    interface together.

    The lock lives in a folder that only the user can reach (see privateFolder()), so
    another user can neither hold it nor plant a file in its place. Its descriptor is
    closed on exec: programs the instance starts (the relaunched instance among them)
    never hold it.
*/
class InstanceGate
{
public:
    enum class Outcome
    {
        runs,    // the lock is this instance's
        refused, // another instance holds it: end at once
    };

    /**
        The user's private folder for the lock and the instance channel: the runtime folder
        ($XDG_RUNTIME_DIR, when it is an absolute path to a folder of the user's that no one
        else may write) with a folder of the program's in it, else a folder of the
        program's below the user's home (~/.cache/SORVIK/TONVANE/instance). The folder is
        made with mode 0700; one that exists is used only when it is a real folder of the
        user's that no one else can reach. An invalid file when neither can be had.
    */
    static juce::File privateFolder();

    /** A gate whose lock is in folder (made private as privateFolder() does, when it is not yet). */
    explicit InstanceGate (const juce::File& folder = privateFolder());
    ~InstanceGate();

    InstanceGate (const InstanceGate&) = delete;
    InstanceGate& operator= (const InstanceGate&) = delete;

    /**
        Tries the lock at once; with the relaunch marker as the command line (compared
        exactly), keeps trying for up to relaunchWaitMs. Without a private folder there is
        no lock to take: the instance runs, and says so in the log.
    */
    Outcome enter (const juce::String& commandLine, int relaunchWaitMs = 5000);

    /** Lets go of the lock, if held. */
    void leave();

    bool isHeld() const noexcept { return held; }
    const juce::File& getFolder() const noexcept { return folder; }

private:
    bool tryLock();

    juce::File folder;
    int lockFile = -1;
    bool held = false;
};
} // namespace sorvik
