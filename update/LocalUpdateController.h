#pragma once

#include "FirmwareTransfer.h"
#include "UpdateView.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace sorvik::update
{
/**
    The local firmware update window without its drawing: installs a firmware file the
    user picked into the interface, on the transfer thread, and follows it. The page has
    stopped its polling and the hot-plug detector before, so every way out relaunches
    the program. Firmware that is not newer than what the interface runs is installed
    only after the user confirms ("Install anyway"); "Cancel" then relaunches without
    touching the interface. The user's file is never removed.

    Message thread only.
*/
class LocalUpdateController : private juce::Timer
{
public:
    enum class State
    {
        transferring,    // the button is hidden
        confirmFirmware, // "Install anyway" and "Cancel"
        finished,        // "Relaunch app" after success, the failure text and "Close" after a failure
    };

    /** Starts the transfer at once. */
    LocalUpdateController (SRK::SorvikDevice* device, const juce::File& file, int pollMs = 200);
    ~LocalUpdateController() override;

    LocalUpdateController (const LocalUpdateController&) = delete;
    LocalUpdateController& operator= (const LocalUpdateController&) = delete;

    void pressButton();
    void pressCancelButton();

    State getState() const noexcept { return state; }
    /** Its heading, info, button, progress and percent are used; the release lines stay empty. */
    const UpdateDialogView& getView() const noexcept { return view; }
    component::UpdateThread::Outcome getOutcome() const noexcept { return outcome; }

    std::function<void()> onChanged;
    /** Called once, from the message loop: delete the window, relaunch the program and quit. */
    std::function<void()> onRelaunch;

private:
    void timerCallback() override;
    void start (bool confirmed);
    void relaunch();
    void changed();

    SRK::SorvikDevice* const device;
    const juce::File file;
    const int pollMs;

    State state = State::transferring;
    UpdateDialogView view;
    std::unique_ptr<FirmwareTransfer> transfer;
    component::UpdateThread::Outcome outcome = component::UpdateThread::Outcome::ok;
    bool relaunching = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sorvik::update
