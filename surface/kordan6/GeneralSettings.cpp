#include "surface/kordan6/GeneralSettings.h"

#include "tree/Identifiers.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"

#include <algorithm>

namespace sorvik::component::kordan6
{
using namespace colorid;

std::vector<co::EnumItem> input12SourceItems()
{
    std::vector<co::EnumItem> items;
    for (const auto& item : co::getChannelItemNames())
        if (item.label != "Input 1/2" && item.label != "Input 17/18")
            items.push_back ({item.id, co::userChannelName (item), {}});
    return items;
}

GeneralSettingsComponent::GeneralSettingsComponent (DeviceRoot& root)
    : DeviceRootReferrer (root)
    , ComponentIdentity (ref::Paths{ref::Path{}, ref::Path (id::Input12Source, true)})
    , masterSliderMapComboBox (ref::Paths (id::MasterSliderMap, true), co::getMasterSliderMappings(), false)
    , ledBrightnessComboBox (ref::Paths (id::LEDBrightness, true), co::getLEDBrightnesses(), false)
    , mobileStreamingModeButton (ref::Paths (id::MobileStreamingMode, true))
    , overwriteInput12Button (ref::Paths{})
    , input12SourceComboBox (
          std::make_unique<ComboBox> (ref::Paths (id::Input12Source, true), input12SourceItems(), false))
    , input12SourceOverlay (ControlId::none)
{
    for (auto* c : std::initializer_list<juce::Component*>{
             &masterSliderMapLabel, &masterSliderMapComboBox, &ledBrightnessLabel, &ledBrightnessComboBox,
             &mobileStreamingModeLabel, &mobileStreamingModeButton, &summedToMonoLabel, &overwriteInput12Label,
             &overwriteInput12Button, &hintLabel1, &hintLabel2, &hintLabel3, input12SourceComboBox.get()})
        addAndMakeVisible (c);
    addChildComponent (input12SourceOverlay); // last: above the source box

    const std::pair<juce::Label*, std::pair<const char*, ColorIds>> labels[] = {
        {&masterSliderMapLabel, {"Map native volume controls to:", kColorText}},
        {&ledBrightnessLabel, {"LED brightness:", kColorText}},
        {&mobileStreamingModeLabel, {"Mobile streaming mode", kColorText}},
        {&summedToMonoLabel, {"Inputs 1 & 2 summed to mono", kColorTextDim}},
        {&overwriteInput12Label, {"Overwrite input 1/2", kColorText}},
        {&hintLabel1, {"in case your OS or software can only", kColorTextDim}},
        {&hintLabel2, {"use input 1/2 and you want another", kColorTextDim}},
        {&hintLabel3, {"channel as input", kColorTextDim}},
    };
    for (const auto& [label, style] : labels)
    {
        label->setText (juce::translate (style.first), juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, findColour (style.second));
        label->setFont (fonts::Default (14.0f));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setBorderSize ({0, 0, 0, 5});
    }

    overwriteInput12Button.onClick = [this] { onOverwriteInput12Clicked(); };
    setSize (400, 200);
}

GeneralSettingsComponent::~GeneralSettingsComponent() = default;

void GeneralSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (kColorWindowBackground));
}

void GeneralSettingsComponent::resized()
{
    const int w = std::max (getWidth() - 40, 0);
    const int l = std::min (w, 240);
    const int s = std::min (w, 34);
    // Flush with the right end of the column; centred on it when the column is narrower than a switch.
    const int switchX = 20 + (w - s) - (34 - s) / 2;

    masterSliderMapLabel.setBounds (20, 0, l, 27);
    masterSliderMapComboBox.setBounds (20 + l, 0, w - l, 27);
    ledBrightnessLabel.setBounds (20, 44, l, 27);
    ledBrightnessComboBox.setBounds (20 + l, 44, w - l, 27);
    mobileStreamingModeButton.setBounds (switchX, 85, 34, 18);
    mobileStreamingModeLabel.setBounds (20, 86, w - s, 15);
    summedToMonoLabel.setBounds (20, 101, w, 15);
    overwriteInput12Button.setBounds (switchX, 130, 34, 18);
    overwriteInput12Label.setBounds (20, 131, w - s, 15);
    hintLabel1.setBounds (20, 146, w, 15);
    hintLabel2.setBounds (20, 161, w, 15);
    input12SourceComboBox->setBounds (20 + l, 171, w - l, 27);
    input12SourceOverlay.setBounds (20 + l, 171, w - l, 27);
    hintLabel3.setBounds (20, 176, w, 15);

    if (input12SourceComboBox->getSelectedId() == 0)
        input12SourceComboBox->setTextWhenNothingSelected (" - - - ");
}

std::int8_t GeneralSettingsComponent::currentInput12Source() const
{
    auto* property = input12SourceProperty();
    return property != nullptr ? static_cast<std::int8_t> (static_cast<int> (property->getValueObject().getValue()))
                               : std::int8_t{0};
}

void GeneralSettingsComponent::showOverride (bool on)
{
    overwriteInput12Button.setToggleState (on, juce::dontSendNotification);
    input12SourceOverlay.setVisible (! on);
}

void GeneralSettingsComponent::propertiesBound()
{
    showOverride (currentInput12Source() != 0);
}

void GeneralSettingsComponent::valueChanged (juce::Value& value)
{
    if (auto* property = input12SourceProperty();
        property == nullptr || ! property->getValueObject().refersToSameSourceAs (value))
        return;
    // Switched off by another route, the override brings back the source it had when switched on again.
    const auto source = currentInput12Source();
    if (source != 0)
        rememberedInput12Source = source;
    showOverride (source != 0);

    // Another source chosen anywhere is the one in view from now on; the kept one is given up (the kept one coming
    // back is an interface that kept its source). The 0 that follows has just cleared the box's
    // choice: the box heard of it first, as it was bound after this section, and the framework tells a value's
    // listeners in the reverse order of their coming.
    if (source != 0 && keptSourceIndex >= 0 && input12SourceComboBox->getItemId (keptSourceIndex) != source + 1)
        keptSourceIndex = -1;
    if (source == 0 && keptSourceIndex >= 0)
        input12SourceComboBox->setSelectedItemIndex (keptSourceIndex, juce::dontSendNotification);
}

void GeneralSettingsComponent::onOverwriteInput12Clicked()
{
    auto* property = input12SourceProperty();
    if (overwriteInput12Button.getToggleState())
    {
        showOverride (true);
        keptSourceIndex = -1;
        if (property != nullptr)
            property->getValueObject() = static_cast<int> (rememberedInput12Source);
        return;
    }

    showOverride (false);
    rememberedInput12Source = currentInput12Source();
    // The box keeps showing the source it had, under the cover, also when the interface's 0 comes back later.
    const int shown = input12SourceComboBox->getSelectedItemIndex();
    if (property != nullptr)
        property->getValueObject() = 0;
    if (shown >= 0)
        input12SourceComboBox->setSelectedItemIndex (shown, juce::dontSendNotification);
    keptSourceIndex = shown;
}
} // namespace sorvik::component::kordan6
