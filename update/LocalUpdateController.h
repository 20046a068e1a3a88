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
    damaged or meant for another model is refused with its reason and "Close", and
    firmware that is not newer than what the interface runs waits for the user's word
    ("Install anyway" or "Cancel"). Only then is the page stopped (the host's
    stopForInstall) and the transfer started; the bar follows the blocks written. Its
    end says so: "Update complete" with the version now installed, or the failure, and
    "Close". An interface the transfer wrote to comes back anew: the host shows it
    afresh, with the firmware it now runs, once the window has gone; otherwise the page
    runs again. Either way the window's end clears the page's update-busy flag. The
    user's file is never removed.

    Closing the window: before the transfer it cancels; during the transfer, which
    cannot be stopped without leaving the interface without working firmware, the window
    says so and closes by itself once the update is complete (it stays to show a
    failure); at the end it closes as "Close" does.

    Message thread only.
*/
class LocalUpdateController : private juce::Timer
{
public:
    enum class State
    {
        transferring,    // the button is hidden
        confirmFirmware, // "Install anyway" and "Cancel"
        finished,        // "Update complete" or the failure text, and "Close"
    };

    /** Checks the file and, when it is good and newer, starts the transfer at once. */
    LocalUpdateController (SRK::SorvikDevice* device, UpdateHost& host, const juce::File& file, int pollMs = 200);
    /** The same for a firmware the page has read and checked already: its model and version are checked. */
    LocalUpdateController (SRK::SorvikDevice* device, UpdateHost& host, SRK::SorvikDeviceFWHolder firmware,
                           int pollMs = 200);
    ~LocalUpdateController() override;

    LocalUpdateController (const LocalUpdateController&) = delete;
    LocalUpdateController& operator= (const LocalUpdateController&) = delete;

    void pressButton();
    void pressCancelButton();

    /**
        The window's close button, or the shell taking modal windows away: closes, except
        during the transfer, which it asks to close the window once it is complete.
        Whether the window closes now.
    */
    bool abandon();
    /** Whether the window closes by itself once the transfer is complete. */
    bool closesWhenComplete() const noexcept { return closeWhenComplete; }

    State getState() const noexcept { return state; }
    /** Its heading, info, buttons, progress and percent are used; the release lines stay empty. */
    const UpdateDialogView& getView() const noexcept { return view; }
    component::UpdateThread::Outcome getOutcome() const noexcept { return outcome; }

    std::function<void()> onChanged;
    /** Called once, from the message loop (never from inside a button press), when the window ends. */
    std::function<void()> onExit;

private:
    void timerCallback() override;
    void check();
    void start (bool confirmed);
    void refuse (component::UpdateThread::Outcome why);
    void end();
    void exit();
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
    bool hostStopped = false;
    bool interfaceWritten = false;
    bool closeWhenComplete = false;
    bool exited = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sorvik::update
