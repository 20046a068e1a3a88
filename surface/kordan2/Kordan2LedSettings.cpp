/*
 * Builds the LEDs section: a brightness combo box, five labelled colour buttons and a reset
 * button, each bound to its own property path. It lays them out at fixed heights inside 20-pixel
 * side margins. The constructor only wires and labels children, and values move through the
 * bindings. The colour buttons convert between the stored integer RGB and a colour.
 */
#include "surface/kordan2/Kordan2LedSettings.h"

#include "userdata/ChoiceLists.h"
#include "tree/Identifiers.h"
#include "ui/ColourConversion.h"

namespace sorvik::component::kordan2
{
namespace
{
    ColorButton colourButton (const juce::Identifier& property)
    {
        return {ref::Paths (property, true), colorconversion::intRGBToColor, colorconversion::colorToIntRGB};
    }
} // namespace

LEDsSettingsComponent::LEDsSettingsComponent (DeviceRoot& root)
    : SettingsSection (root)
    , brightnessBox (ref::Paths (id::LEDBrightness, true), co::Kordan2_GetLEDBrightnesses(), false)
    , iconsButton (colourButton (id::Icons))
    , meteringButton (colourButton (id::Metering))
    , muteButton (colourButton (id::Mute))
    , parameterButton (colourButton (id::Parameter))
    , gainReductionButton (colourButton (id::GainReduction))
    , resetButton (ref::Paths (id::ResetLedColors, true), SorvikTextButton::Standard, {}, fonts::Default (13.0f))
{
    for (auto* child : std::initializer_list<juce::Component*>{
             &brightnessLabel, &brightnessBox, &coloursLabel, &iconsLabel, &iconsButton, &meteringLabel,
             &meteringButton, &muteLabel, &muteButton, &parameterLabel, &parameterButton, &gainReductionLabel,
             &gainReductionButton, &resetButton})
        addAndMakeVisible (child);

    setUpSettingsLabel (brightnessLabel, "LED brightness:");
    setUpSettingsLabel (coloursLabel, "LED colors:");
    setUpSettingsLabel (iconsLabel, "Icons");
    setUpSettingsLabel (meteringLabel, "Metering");
    setUpSettingsLabel (muteLabel, "Mute");
    setUpSettingsLabel (parameterLabel, "Parameter");
    setUpSettingsLabel (gainReductionLabel, "Gain reduction");

    resetButton.font = settingsBoldFont();
    resetButton.setButtonText (juce::translate ("Reset LED colors"));
}

void LEDsSettingsComponent::resized()
{
    const int W = std::max (0, getWidth() - 40);
    // The brightness label takes up to 260 pixels and the combo box gets the rest, which is empty
    // when W is 260 or less.
    const int a = std::min (W, 260);
    const int c = std::min (W, 60);
    // floor ((60 - c) / 2), with c never above 60
    const int buttonX = W + 20 - c - (60 - c) / 2;

    brightnessLabel.setBounds (20, 0, a, 27);
    brightnessBox.setBounds (20 + a, 0, W - a, 27);
    coloursLabel.setBounds (20, 37, W, 30);

    const std::pair<juce::Label*, ColorButton*> rows[] = {{&iconsLabel, &iconsButton},
                                                          {&meteringLabel, &meteringButton},
                                                          {&muteLabel, &muteButton},
                                                          {&parameterLabel, &parameterButton},
                                                          {&gainReductionLabel, &gainReductionButton}};
    // Colour rows start under the 30-high colours label (37 + 30) and step by 30: 67, 97, 127, 157
    // and 187, ending at 217 above the reset button's 235. The +2 centres each 26-high button in
    // its row.
    int y = 67;
    for (auto [label, button] : rows)
    {
        label->setBounds (20, y, W - c, 30);
        button->setBounds (buttonX, y + 2, 60, 26);
        y += 30;
    }

    TextButton::setBoundsAdjustWidthLeftForHeight (resetButton, {0, 235, 0, 30}, 140);
    // Right-aligns the reset button to the margin at W + 20, keeping whatever width the previous
    // call chose.
    resetButton.setTopLeftPosition (W + 20 - resetButton.getWidth(), 235);
}
} // namespace sorvik::component::kordan2
