#pragma once

namespace sorvik::update
{
/**
    What the update windows need of the device page that opened them. Both device
    pages implement it; the windows never reach into a page otherwise.
*/
class UpdateHost
{
public:
    virtual ~UpdateHost() = default;

    /** Stores false into the page's update-busy flag, with release order. */
    virtual void clearUpdateBusy() = 0;

    /**
        Before firmware is installed: stops the page's interface timer, then its device
        thread (signalled, woken and waited for, never killed), and stops the hot-plug
        detector. Called at most once per window.
    */
    virtual void stopForInstall() = 0;

    /**
        After stopForInstall(), where the window ends without a relaunch after all: starts
        the device thread, the interface timer and the hot-plug detector again, as they
        were. Once a transfer has run, whatever it wrote, the window ends with a relaunch
        instead.
    */
    virtual void resumeAfterInstall() = 0;

    /**
        After stopForInstall(), once the transfer has ended, whatever it wrote: nothing
        more goes to the interface. The page stays stopped until the program starts again;
        a quit need no longer wait.
    */
    virtual void firmwareTransferOver() {}
};
} // namespace sorvik::update
