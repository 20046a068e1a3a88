#pragma once

#include "surface/kordan2/Kordan2SettingsSection.h"
#include "ui/widgets/CapsuleSwitch.h"
#include "ui/widgets/ComboBox.h"

namespace sorvik::component::kordan2
{
/**
    The "Audio" section of the Kordan 2 settings window: what the computer's volume keys
    control, the gain lock, whether the input/playback mix reaches the speakers, the
    headphone and speaker modes and the mobile streaming mode, each bound below
    Main/HardwareBox; and the macOS streaming mode, which is the device mode the page read
    when it was built. Switching that one restarts the interface, so a click only opens
    the power cycle window, which asks first; the switch itself stays at the page's mode.
*/
class AudioSettingsComponent : public SettingsSection
{
public:
    explicit AudioSettingsComponent (DeviceRoot& root);
    void resized() override;

    /** The macOS switch's click, after it has flipped: puts it back and asks to switch the mode. */
    void onMacOSStreamingClicked();

    /** The message of the power cycle window for switching the macOS streaming mode on or off. */
    static juce::String switchMessage (bool turnOn);

    juce::Label volumeKeyLabel;
    ComboBox volumeKeyBox;
    juce::Label gainLockLabel;
    CapsuleToggleButton gainLockSwitch;
    juce::Label mixLabel;
    CapsuleToggleButton mixSwitch;
    juce::Label headphoneLabel;
    CapsuleToggleButton headphoneSwitch;
    juce::Label speakerLabel;
    CapsuleToggleButton speakerSwitch;
    juce::Label mobileLabel;
    CapsuleToggleButton mobileSwitch;
    juce::Label macOSLabel;
    CapsuleToggleButton macOSSwitch;
    juce::Label gainLockNote;
    juce::Label mobileNote;
    juce::Label macOSNote1;
    juce::Label macOSNote2;

private:
    /** The device mode the page was built with; 0 when the root is no Kordan 2 page. */
    int pageDeviceMode() const;
};
} // namespace sorvik::component::kordan2
