#pragma once

#include "FirmwareTransfer.h"
#include "UpdateHost.h"
#include "UpdateView.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

namespace sorvik::update
{
/**
    The local firmware update window without its drawing: installs a firmware file the
    user picked into the interface, on the transfer thread, and follows it.

    The file is checked first, while the page still runs: a file that is unreadable,
    damaged or meant for another model is refused, its reason under the heading
    "Updating" and under the bar at 0%, with "Close". Any other firmware goes in,
    whatever its version: the page is stopped (the host's stopForInstall) and the
    transfer started; the bar follows the blocks written. From then on the page, its
    device thread and the hot-plug detection stay stopped until the program starts
    again. Both texts of the button start the program again: "Relaunch app" after a
    successful transfer, "Close" after a failed one (its failure in the message line)
    or a refusal; the new instance meets the interface as the transfer left it. A
    transfer whose thread the system could not make (the user's limit of processes)
    wrote nothing and ends as a failed download
    ("Firmware download failed." and "Close"). The user's file is never removed.

    The shell taking the window away: during the transfer, which cannot be stopped
    without leaving the interface without working firmware, the window says so and
    starts the program again once the transfer is over; after it, at once. A refusal,
    which stopped nothing, only closes, and the page goes on.

    Message thread only.
*/
class LocalUpdateController : private juce::Timer
{
public:
    enum class State
    {
        transferring, // the button is hidden
        finished,     // "Relaunch app", or the failure (or the file's refusal) and "Close"; both relaunch
    };

    using Exit = UpdateExit;

    /** Checks the file and, when it is good for the interface, starts the transfer at once. */
    LocalUpdateController (SRK::SorvikDevice* device, UpdateHost& host, const juce::File& file, int pollMs = 200);
    /** The same for a firmware the page has read and checked already: its model is checked. */
    LocalUpdateController (SRK::SorvikDevice* device, UpdateHost& host, SRK::SorvikDeviceFWHolder firmware,
                           int pollMs = 200);
    /**
        For a file the page found it cannot install (invalidFile or notForThisDevice), before
        anything stopped: shows why, with "Close", which starts the program again.
    */
    LocalUpdateController (UpdateHost& host, component::UpdateThread::Outcome refused);
    ~LocalUpdateController() override;

    LocalUpdateController (const LocalUpdateController&) = delete;
    LocalUpdateController& operator= (const LocalUpdateController&) = delete;

    void pressButton();

    /**
        The shell taking modal windows away: during the transfer, it asks to start the
        program again once the transfer is over; after it, starts it again now; a refusal
        closes, and the page goes on. Whether the window ends now.
    */
    bool abandon();
    /** Whether the window ends by itself once the transfer is over. */
    bool endsWhenOver() const noexcept { return endWhenOver; }

    State getState() const noexcept { return state; }
    /** Its heading, info, buttons, progress and percent are used; the release lines stay empty. */
    const UpdateDialogView& getView() const noexcept { return view; }
    component::UpdateThread::Outcome getOutcome() const noexcept { return outcome; }

    std::function<void()> onChanged;
    /** Called once, from the message loop (never from inside a button press), when the window ends. */
    std::function<void (Exit)> onExit;

private:
    void timerCallback() override;
    void check();
    void start();
    void refuse (component::UpdateThread::Outcome why);
    void end();
    void exitWith (Exit e);
    void changed();

    SRK::SorvikDevice* const device;
    UpdateHost& host;
    const juce::File file;
    const std::optional<SRK::SorvikDeviceFWHolder> firmware; // instead of the file, when set
    const int pollMs;

    State state = State::transferring;
    UpdateDialogView view;
    std::unique_ptr<FirmwareTransfer> transfer;
    component::UpdateThread::Outcome outcome = component::UpdateThread::Outcome::ok;
    bool transferStarted = false; // the page stopped for it: only a relaunch runs it again
    bool endWhenOver = false;
    bool exited = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sorvik::update
