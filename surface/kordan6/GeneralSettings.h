#pragma once

#include "ui/ComponentIdentity.h"
#include "ui/DeviceRoot.h"
#include "ui/Panels.h"
#include "ui/widgets/ButtonOverlays.h"
#include "ui/widgets/CapsuleSwitch.h"
#include "ui/widgets/ComboBox.h"

#include <memory>

namespace sorvik::component::kordan6
{
/** The sources the input 1/2 override can put on USB channels 1/2: the channel items but Input 1/2 and 17/18, by the
 * user's names. */
std::vector<co::EnumItem> input12SourceItems();

/**
    The "General" section of the Kordan 6 settings: which outputs the native volume keys
    drive, the LED brightness, the mobile streaming mode (inputs 1 and 2 summed to mono)
    and the input 1/2 override, which sends another source than the mic/line/instrument
    inputs on USB channels 1/2 for software that records only those.

    Its controls resolve their paths inside HardwareBox (the settings page's path). The
    override switch is bound to nothing: it shows whether Input12Source is non-zero,
    following every change of it, and writes Input12Source itself: the remembered source
    when switched on, 0 when switched off. The remembered source is the section's own,
    Mix A in every new settings window, then the last source in use when the override went
    off. While the override is off a cover over the source box takes its clicks; the box
    shows " - - - " for the 0, except after a click switched the override off: then it
    keeps showing the source it had, also when the page reads the interface's 0 later,
    until another source is chosen.
*/
class GeneralSettingsComponent : public Component,
                                 public DeviceRootReferrer,
                                 public ref::ComponentIdentity<ref::ListeningPropertyBinder>
{
public:
    explicit GeneralSettingsComponent (DeviceRoot& root);
    ~GeneralSettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void propertiesBound() override;
    /** Input12Source changed, by this section or by another route: the switch and the cover follow. */
    void valueChanged (juce::Value& value) override;

    void onOverwriteInput12Clicked();

    std::int8_t getRememberedInput12Source() const noexcept { return rememberedInput12Source; }

    juce::Label masterSliderMapLabel;
    ComboBox masterSliderMapComboBox;
    juce::Label ledBrightnessLabel;
    ComboBox ledBrightnessComboBox;
    juce::Label mobileStreamingModeLabel;
    CapsuleToggleButton mobileStreamingModeButton;
    juce::Label summedToMonoLabel;
    juce::Label overwriteInput12Label;
    CapsuleToggleButton overwriteInput12Button;
    std::unique_ptr<ComboBox> input12SourceComboBox;
    juce::Label hintLabel1, hintLabel2, hintLabel3;
    ButtonDisabledOverlay input12SourceOverlay;

private:
    ref::PropertyInterface* input12SourceProperty() const { return getProperty (1); }
    /** The bound Input12Source as the interface's signed byte; 0 when nothing is bound. */
    std::int8_t currentInput12Source() const;
    /** Shows the override as on or off: the switch and the cover over the source box. */
    void showOverride (bool on);

    std::int8_t rememberedInput12Source = 4; // Mix A
    /** The item the source box keeps in view since a click switched the override off; -1 for none. */
    int keptSourceIndex = -1;
};
} // namespace sorvik::component::kordan6
