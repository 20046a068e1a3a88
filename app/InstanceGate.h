#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace sorvik
{
/**
    Lets one instance of the program work at a time for a user and a settings file,
    through a lock that other processes of the user see. It is tried before anything else
    is built: a second instance opens no interface and starts no thread, timer or
    detector. An instance started with the relaunch marker as its whole command line
    (after a firmware update) waits a while for the quitting instance to let go of the
    lock, so that old and new never drive one interface together.

    The lock is two things, both taken by the running instance; a start runs only where
    neither is another instance's:
    - a lock file in a folder below the user's home that only the user can reach (see
      privateFolder()), whatever else the start's environment says (a runtime folder or
      none), so another user can neither hold it nor plant a file in its place; and
    - a name in the abstract socket namespace (instance::presenceName()), made from the user
      and that folder's path. Nothing on disk backs it: no cleaner, mode change or removal
      can take it away while the instance lives, and it goes with the process. Whoever
      holds it is asked for their user: a process of another user that took the name
      first is not an instance, and the lock file alone decides then. A holder whose
      queue stays full cannot be asked, and is never taken for another user's: an
      instance of the user's that is ending or not responding leaves its queue full, and
      only a lock file the start holds itself lets it run then.
    Without a home folder (HOME empty or naming no folder) there is no folder for the lock
    file: the name, then made from the user alone, is the whole lock, and every such start
    of the user finds it. So it is, with the name made from the folder's path, where the
    folder cannot be made (a home the user cannot write in).
    Whatever lies at the lock file's name that is not a plain file of the user's (a
    folder, a link, a dangling link) is set aside, and the start goes on; only a lock
    another process really holds refuses a start.

    Both descriptors are closed on exec: programs the instance starts (the relaunched
    instance among them) never hold the lock.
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
        The user's private folder for the lock and the instance channel, the same for
        every start of the user with this home: ~/.cache/SORVIK/TONVANE/instance. Only the
        path: the gate makes it with mode 0700 (one that exists is used only when it is a
        real folder of the user's, narrowed to the user alone; whatever else lies at its
        name is set aside). An invalid file when there is no home to put it in.
    */
    static juce::File privateFolder();

    /** A gate whose lock is in folder (made private as privateFolder() does, when it is not yet). */
    explicit InstanceGate (const juce::File& folder = privateFolder());
    ~InstanceGate();

    InstanceGate (const InstanceGate&) = delete;
    InstanceGate& operator= (const InstanceGate&) = delete;

    /** How long a quitting instance gives its update workers to end before it lets go of the lock. */
    static constexpr int workersEndWithinMs = 30'000;
    /**
        How long a quitting instance may still hold the lock: its workers' time and its other
        last steps (the window's teardown, the settings written). A start with the relaunch
        marker waits this long for it.
    */
    static constexpr int quittingHoldsAtMostMs = workersEndWithinMs + 15'000;

    /**
        Tries the lock at once; with the relaunch marker as the command line (compared
        exactly), keeps trying for up to relaunchWaitMs, and runs as soon as it has the lock.
        While it waits for an instance of the user's at its name, it stands in that
        instance's queue with one connection at a time, never filling it.
        Without a private folder and without its name there is no lock to take: the
        instance runs, and says so in the log.
    */
    Outcome enter (const juce::String& commandLine, int relaunchWaitMs = quittingHoldsAtMostMs);

    /** Lets go of the lock, if held. */
    void leave();

    /**
        While the lock is held: puts back what was taken from under the running instance
        (the folder removed, its mode widened, the lock file removed or replaced), taking
        the lock file anew, and says so in the log. Nothing while all is in place.
    */
    void restore();

    bool isHeld() const noexcept { return held; }
    /** The private folder the lock is in; an invalid file when it could not be made. */
    const juce::File& getFolder() const noexcept { return folder; }
    /**
        Where the lock belongs, whether or not its folder could be made: the instance's
        name is made from it, and a later start asks the running instance there.
    */
    const juce::File& getPlace() const noexcept { return place; }

    /**
        The listening socket bound to the instance's name while the lock is held (-1
        otherwise): later starts that connect to the name queue there, and the instance
        channel takes them in.
    */
    int presenceSocket() const noexcept { return presence; }

private:
    enum class Attempt
    {
        taken,
        busy,       // held by another instance
        none,       // nothing to take (no folder, a name another user holds, an error): logged
        unanswered, // the name's queue stayed full: its holder could not be asked whose it is
    };
    Attempt takeLockFile();
    /** roomWaitMs: how long to wait for room at a name whose queue is full. */
    Attempt takePresence (int roomWaitMs);
    bool tryLock (int roomWaitMs);
    void stopAskingHolder();

    juce::File place, folder;
    std::string name;
    int lockFile = -1;
    int presence = -1;
    /**
        While a start waits: its one connection to the name's holder, found to be this user's,
        kept (neither closed nor made anew at every try) until the holder hangs up on it or
        goes, so that the waiting start stands in the holder's queue once, never fills it.
    */
    int askingHolder = -1;
    bool fileLocked = false;
    bool held = false;
    bool warnedAboutName = false, warnedAboutFile = false, saidFileWasFree = false, saidThereIsNoHome = false,
         saidNameIsFull = false;
};
} // namespace sorvik
