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
        thread (signalled, woken and waited for, never killed), and deletes the main
        component's hot-plug detector. Only a relaunch brings them back.
    */
    virtual void stopForInstall() = 0;
};
} // namespace sorvik::update
