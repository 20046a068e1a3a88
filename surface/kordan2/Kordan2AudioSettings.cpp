/*
 * Builds the Audio section of the settings window, binds six controls to their tree properties,
 * and lays every row out from the section's width. The macOS streaming switch has no tree path:
 * its state comes from the device mode of the enclosing Kordan 2 page. A click restores that state
 * and opens a power cycle window with the requested mode and its confirmation message.
 */
#include "surface/kordan2/Kordan2AudioSettings.h"

#include "surface/kordan2/Kordan2Component.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"

#include "userdata/ChoiceLists.h"
#include "tree/Identifiers.h"

namespace sorvik::component::kordan2
{
namespace
{
    ref::Paths pathOf (const juce::Identifier& property)
    {
        return ref::Paths (property, true);
    }
} // namespace

AudioSettingsComponent::AudioSettingsComponent (DeviceRoot& root)
    : SettingsSection (root)
    , volumeKeyBox (pathOf (id::MasterSliderMap), co::Kordan2_GetMasterSliderMappings(), false)
    , gainLockSwitch (pathOf (id::ExternalGainControl))
    , mixSwitch (pathOf (id::MixToSpeakers))
    , headphoneSwitch (pathOf (id::HighImpedanceHeadphone))
    , speakerSwitch (pathOf (id::HighVolumeSpeaker))
    , mobileSwitch (pathOf (id::MobileStreaming))
    , macOSSwitch (ref::Paths{})
{
    for (auto* child : std::initializer_list<juce::Component*>{
             &volumeKeyLabel, &volumeKeyBox, &gainLockLabel, &gainLockSwitch, &mixLabel, &mixSwitch, &headphoneLabel,
             &headphoneSwitch, &speakerLabel, &speakerSwitch, &mobileLabel, &mobileSwitch, &macOSLabel, &macOSSwitch,
             &gainLockNote, &mobileNote, &macOSNote1, &macOSNote2})
        addAndMakeVisible (child);

    setUpSettingsLabel (volumeKeyLabel, "Map native volume controls to:");
    setUpSettingsLabel (gainLockLabel, "Gain lock");
    setUpSettingsLabel (mixLabel, "Input/playback mix applies to speakers");
    setUpSettingsLabel (headphoneLabel, "High impedance headphone mode");
    setUpSettingsLabel (speakerLabel, "High volume speaker mode");
    setUpSettingsLabel (mobileLabel, "Mobile streaming mode");
    setUpSettingsLabel (macOSLabel, "macOS streaming mode");
    setUpSettingsLabel (gainLockNote, "(Blocks external software from changing your gain)", colorid::kColorTextDim);
    setUpSettingsLabel (mobileNote, "(Microphone and instrument mix to software input 1/2)", colorid::kColorTextDim);
    setUpSettingsLabel (macOSNote1, "(Send loopback to software input 1/2, microphone and", colorid::kColorTextDim);
    setUpSettingsLabel (macOSNote2, "instrument to software input 3/4)", colorid::kColorTextDim);

    // On when the page's device mode is not 0; outside a Kordan 2 page the mode counts as 0, so
    // the switch starts off.
    macOSSwitch.setToggleState (pageDeviceMode() != 0, juce::dontSendNotification);
    macOSSwitch.onClick = [this] { onMacOSStreamingClicked(); };
}

int AudioSettingsComponent::pageDeviceMode() const
{
    auto* page = findPage<Kordan2Component>();
    return page != nullptr ? page->deviceMode : 0;
}

void AudioSettingsComponent::resized()
{
    // W is the width inside 20-pixel margins and is never negative; C is the label column of the
    // volume-key row, and K is the part of W kept for the switches.
    const int W = std::max (0, getWidth() - 40);
    const int C = std::min (W, 260);
    // At width 400, W is 360, K is 34 and X is 346, so every switch ends at 380, the right margin.
    // At width 60, W is 20, K is 20 and X is 13, which centres the 34-wide switch on the 20-wide
    // column.
    const int K = std::min (W, 34);
    // floor ((34 - K) / 2), with K never above 34
    const int X = 20 + (W - K) - (34 - K) / 2;

    volumeKeyLabel.setBounds (20, 0, C, 27);
    volumeKeyBox.setBounds (20 + C, 0, W - C, 27);

    // Each switch is 34 by 18 at x = X, and its label runs from the left margin up to the switch
    // column; the taller headphone and speaker labels start above their switches.
    const struct
    {
        juce::Component& toggle;
        juce::Label& label;
        int switchY, labelY, labelHeight;
    } rows[] = {
        {gainLockSwitch, gainLockLabel, 56, 57, 15},     {mixSwitch, mixLabel, 96, 97, 15},
        {headphoneSwitch, headphoneLabel, 123, 117, 30}, {speakerSwitch, speakerLabel, 150, 147, 25},
        {mobileSwitch, mobileLabel, 176, 177, 15},       {macOSSwitch, macOSLabel, 216, 217, 15},
    };
    for (const auto& row : rows)
    {
        row.toggle.setBounds (X, row.switchY, 34, 18);
        row.label.setBounds (20, row.labelY, W - K, row.labelHeight);
    }

    // The notes sit below their labels and use the full width W.
    gainLockNote.setBounds (20, 72, W, 15);
    mobileNote.setBounds (20, 192, W, 15);
    macOSNote1.setBounds (20, 232, W, 15);
    macOSNote2.setBounds (20, 247, W, 15);
}

juce::String AudioSettingsComponent::switchMessage (bool turnOn)
{
    return translatedLines ({turnOn ? "Turning on macOS streaming mode" : "Turning off macOS streaming mode",
                             "will restart your SORVIK USB device.", "All current settings will be preserved.",
                             "Do you want to continue?"});
}

void AudioSettingsComponent::onMacOSStreamingClicked()
{
    // The switch shows the mode the interface is in until it has restarted in the other one.
    const int mode = pageDeviceMode();
    // turnOn is true only when the mode is 0 and the click turned the switch on. In mode 0 the
    // window asks for mode 1; in any other mode it asks for mode 0, whatever the switch shows.
    const bool turnOn = mode == 0 && macOSSwitch.getToggleState();
    macOSSwitch.setToggleState (mode != 0, juce::dontSendNotification);
    new PowerCycleWindow (deviceRoot, turnOn ? 1 : 0, switchMessage (turnOn));
}
} // namespace sorvik::component::kordan2
