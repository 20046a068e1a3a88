/*
 * Shows a centred label with one line for each interface the two managers hold, or a notice when
 * there is none. The detector only sets an atomic flag. A 20 ms timer on the message thread clears
 * that flag and then refreshes both managers' lists and the label. The flag starts true, so the
 * first tick refreshes again after the constructor's own refresh.
 */
#include "app/FoundDevicesComponent.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik
{
namespace
{
    juce::String describe (const SRK::SorvikDevice& device)
    {
        // An interface whose info cannot be read still gets a line, so one bad device does not
        // empty the whole list.
        try
        {
            const auto info = device.deviceInfo();
            auto text = juce::String (info->product) + " " + juce::String (info->serial) + ", firmware " +
                        juce::String (info->fwMajor) + "." + juce::String (info->fwMinor) + "." +
                        juce::String (info->fwPatch);
            return info->inDFU ? text + " (update mode)" : text;
        }
        catch (const std::exception&)
        {
            return "an interface that could not be opened";
        }
    }
} // namespace

FoundDevicesComponent::FoundDevicesComponent (std::shared_ptr<SRK::UsbBus> bus)
    : kordan6Manager (SRK::Kordan6::defaultConf, true, bus)
    , kordan2Manager (SRK::Kordan2::defaultConf, true, bus)
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (fonts::getFontName(), 25.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
    addAndMakeVisible (label);
    refresh();

    // The callback only sets the flag; the refresh waits for the next timer tick.
    detector = std::make_unique<SRK::SorvikDeviceDetectorThread> (
        SRK::anyConf, [this] (SRK::SorvikDeviceID, bool) { changed = true; }, bus);
    startTimer (20);
    setSize (600, 300);
}

FoundDevicesComponent::~FoundDevicesComponent()
{
    // The timer stops first, so no refresh runs while the detector is torn down.
    stopTimer();
    detector.reset();
}

void FoundDevicesComponent::timerCallback()
{
    if (changed.exchange (false))
        refresh();
}

void FoundDevicesComponent::refresh()
{
    std::vector<SRK::SorvikDeviceID> added, removed;
    try
    {
        // If the first refresh throws, the second is skipped too until the next change.
        kordan6Manager.refresh (kordan6Devices, added, removed);
        kordan2Manager.refresh (kordan2Devices, added, removed);
    }
    catch (const SRK::Exceptions::USBBackendException&)
    {
        // The next hot-plug event tries again.
    }
    label.setText (summary(), juce::dontSendNotification);
}

juce::String FoundDevicesComponent::summary() const
{
    juce::StringArray lines;
    for (const auto* list : {&kordan6Devices, &kordan2Devices})
        for (const auto& d : *list)
            lines.add (describe (*d));
    return lines.isEmpty() ? juce::String ("No SORVIK device connected!") : lines.joinIntoString ("\n");
}

void FoundDevicesComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void FoundDevicesComponent::resized()
{
    label.setBounds (getLocalBounds());
}
} // namespace sorvik
