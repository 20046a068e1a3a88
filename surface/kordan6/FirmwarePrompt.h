#pragma once

#include "surface/UpdateActions.h"
#include "ui/Panels.h"
#include "ui/widgets/SorvikTextButton.h"

#include <functional>

namespace SRK
{
class SorvikDevice;
}

namespace sorvik::component::kordan6
{
/** The firmware a Kordan 6 must run for its page to be operated: a newer one than this. */
extern const juce::String strMinimumFwVersion;

/** The interface's firmware version ("2.2.5"); "0.0.0" without a device or while it reported none. */
juce::String firmwareVersionOf (const SRK::SorvikDevice* device);

/** Whether a firmware version is strictly newer than the minimum, major, minor and patch compared as numbers. */
bool isFirmwareAccepted (const juce::String& firmwareVersion);

/** Whether the page shows the prompt instead of its controls: the interface is in update mode, or its firmware is too
 * old. */
bool needsFirmwarePrompt (bool deviceUsable, const juce::String& firmwareVersion);

/**
    What the Kordan 6 page shows instead of its controls when the interface is in update
    mode or its firmware is too old: a title, three lines of advice and three buttons, to
    update the firmware from the update server, to install a firmware file the user picks,
    or to quit. It lies over the whole page, above the dimmed sections, and takes only the
    clicks that land on its buttons; its parts sit at fixed places of the page.
*/
class FirmwarePrompt : public Component
{
public:
    /** page: the page whose interface needs firmware. */
    explicit FirmwarePrompt (DeviceRoot& page, UpdateActions::Services services = UpdateActions::makeServices());

    void resized() override;

    /** "Update firmware": the newest firmware of the update server, through the update window. */
    void onDfuOkButtonClicked();
    /** "Cancel": the program quits; the interface stays as it is. */
    void onDfuCancelButtonClicked();
    /** "Manual update": a firmware file the user picks. */
    void onDfuManualButtonClicked();

    /** Asks the application to quit; tests replace it. */
    std::function<void()> quit;

    SorvikTextButton updateFirmwareButton, cancelButton, manualUpdateButton;
    juce::Label firmwareTitleLabel, firmwareLine1Label, firmwareLine2Label, firmwareLine3Label;

    UpdateActions& getActions() noexcept { return actions; }

private:
    UpdateActions actions;
};
} // namespace sorvik::component::kordan6
