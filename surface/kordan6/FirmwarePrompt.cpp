/*
 * Decides from the interface's firmware version whether the Kordan 6 page must show the firmware
 * prompt, and builds that prompt. The version comes from the device's info, falls back to "0.0.0",
 * and is compared with the fixed minimum; the page's decision comes from needsFirmwarePrompt. The
 * prompt's three buttons hand off to UpdateActions for the server or file update, or to the
 * replaceable quit function.
 */
#include "surface/kordan6/FirmwarePrompt.h"

#include "device/SorvikDevice.h"
#include "ui/Fonts.h"
#include "update/VersionNumber.h"

namespace sorvik::component::kordan6
{
const juce::String strMinimumFwVersion = juce::String (2) + "." + juce::String (2) + "." + juce::String (4);

juce::String firmwareVersionOf (const SRK::SorvikDevice* device)
{
    // A null device and a device without info both end in the fallback version.
    const auto info = device != nullptr ? device->deviceInfo() : std::nullopt;
    if (! info)
        return "0.0.0";
    return info->firmwareVersion();
}

bool isFirmwareAccepted (const juce::String& firmwareVersion)
{
    return update::isVersionNumberHigher (strMinimumFwVersion, firmwareVersion);
}

bool needsFirmwarePrompt (bool deviceUsable, const juce::String& firmwareVersion)
{
    // The prompt shows when either condition fails. An unusable device needs it whatever its
    // version, and a usable one needs it only when its version is not accepted.
    return ! (deviceUsable && isFirmwareAccepted (firmwareVersion));
}

namespace
{
    void setUp (juce::Label& label, const juce::String& text, juce::Font font)
    {
        // With dontSendNotification, setting up a label fires no listeners.
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
    }
} // namespace

FirmwarePrompt::FirmwarePrompt (DeviceRoot& page, UpdateActions::Services services)
    : updateFirmwareButton (SorvikTextButton::Accent, juce::translate ("Update firmware"), fonts::Default (13.0f))
    , cancelButton (SorvikTextButton::OutlineWhite, juce::translate ("Cancel"), fonts::Default (13.0f))
    , manualUpdateButton (SorvikTextButton::OutlineWhite, juce::translate ("Manual update"), fonts::Default (13.0f))
    , actions (page, true, std::move (services))
{
    // Only the buttons take clicks; the dimmed page beneath takes the rest.
    setInterceptsMouseClicks (false, true);

    for (auto* c : std::initializer_list<juce::Component*>{&updateFirmwareButton, &manualUpdateButton, &cancelButton,
                                                           &firmwareTitleLabel, &firmwareLine1Label,
                                                           &firmwareLine2Label, &firmwareLine3Label})
        addAndMakeVisible (c);

    const juce::Font buttonFont (fonts::getFontName(), 20.0f, juce::Font::bold);
    // This 20 pt bold font replaces the 13 pt one given to the buttons' constructors.
    for (auto* button : {&updateFirmwareButton, &manualUpdateButton, &cancelButton})
        button->font = buttonFont;

    setUp (firmwareTitleLabel, juce::translate ("Firmware update required"),
           juce::Font (fonts::getFontName(), 33.0f, juce::Font::bold));
    setUp (firmwareLine1Label, juce::translate ("Please disconnect or turn off any"), fonts::Default (25.0f));
    setUp (firmwareLine2Label, juce::translate ("speakers and headphones before"), fonts::Default (25.0f));
    setUp (firmwareLine3Label, juce::translate ("updating to the latest firmware"), fonts::Default (25.0f));

    updateFirmwareButton.onClick = [this] { onDfuOkButtonClicked(); };
    cancelButton.onClick = [this] { onDfuCancelButtonClicked(); };
    manualUpdateButton.onClick = [this] { onDfuManualButtonClicked(); };

    quit = []
    {
        // Without a running application, nothing happens.
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
    };
}

void FirmwarePrompt::resized()
{
    // Page coordinates: the prompt covers the page from its origin.
    updateFirmwareButton.setBounds (350, 410, 180, 40);
    // The buttons sit on one row at y 410, each 180 px wide, their left edges 200 px apart from x
    // 350.
    manualUpdateButton.setBounds (550, 410, 180, 40);
    cancelButton.setBounds (750, 410, 180, 40);
    firmwareTitleLabel.setBounds (450, 225, 450, 40);
    // The advice lines are 25 px high and 30 px apart, below the 40 px title at y 225.
    firmwareLine1Label.setBounds (450, 285, 450, 25);
    firmwareLine2Label.setBounds (450, 315, 450, 25);
    firmwareLine3Label.setBounds (450, 345, 450, 25);
}

void FirmwarePrompt::onDfuOkButtonClicked()
{
    actions.checkForUpdates (false);
}

void FirmwarePrompt::onDfuCancelButtonClicked()
{
    // quit is a public std::function that tests may replace or clear; an empty one does nothing.
    if (quit)
        quit();
}

void FirmwarePrompt::onDfuManualButtonClicked()
{
    actions.chooseFirmwareFile();
}
} // namespace sorvik::component::kordan6
