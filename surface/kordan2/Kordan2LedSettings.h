#pragma once

#include "surface/kordan2/Kordan2SettingsSection.h"
#include "ui/widgets/ColourButton.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/SorvikToggleButton.h"

namespace sorvik::component::kordan2
{
/**
    The "LEDs" section of the Kordan 2 settings window: the LED brightness, the colour of
    each of the five LED groups and a button that has the interface reset its LED
    colours. Every control is bound below Main/HardwareBox; the section writes nothing
    itself.
*/
class LEDsSettingsComponent : public SettingsSection
{
public:
    explicit LEDsSettingsComponent (DeviceRoot& root);
    void resized() override;

    juce::Label brightnessLabel;
    ComboBox brightnessBox;
    juce::Label coloursLabel;
    juce::Label iconsLabel;
    ColorButton iconsButton;
    juce::Label meteringLabel;
    ColorButton meteringButton;
    juce::Label muteLabel;
    ColorButton muteButton;
    juce::Label parameterLabel;
    ColorButton parameterButton;
    juce::Label gainReductionLabel;
    ColorButton gainReductionButton;
    SorvikToggleButton resetButton;
};
} // namespace sorvik::component::kordan2
