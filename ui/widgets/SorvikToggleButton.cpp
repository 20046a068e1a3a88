#include "ui/widgets/SorvikToggleButton.h"

namespace sorvik::component
{
SorvikToggleButton::SorvikToggleButton (ref::Paths paths, SorvikStyle style, juce::String text, juce::Font font)
    : SorvikTextButton (style, text, font)
    , BoundControl (std::move (paths))
{
    setClickingTogglesState (true);
}

void SorvikToggleButton::clicked()
{
    writeSwitchState (getToggleState());
}

void SorvikToggleButton::valueChanged (juce::Value& value)
{
    const bool on = value.getValue();
    if (on != getToggleState())
        setToggleState (on, juce::dontSendNotification);
}
} // namespace sorvik::component
