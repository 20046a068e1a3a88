#pragma once

#include "ui/widgets/BoundControl.h"
#include "ui/widgets/SorvikTextButton.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <vector>

namespace sorvik::component
{
/**
    A colour swatch bound to a property (index 0 of its paths): a Standard-look button
    with a rounded patch of the colour inside. A click opens the framework's colour
    picker in a call-out box pointing at the button; every colour the user picks there is
    written to the property at once. Two converters translate between the property's
    value and a colour, so any colour encoding can be bound.

    A picker never outlives its button: the button closes its pickers and stops
    listening to them when it goes.
*/
class ColorButton : public SorvikTextButton, public BoundControl, public juce::ChangeListener
{
public:
    using VarToColor = std::function<juce::Colour (const juce::var&)>;
    using ColorToVar = std::function<juce::var (const juce::Colour&)>;

    ColorButton (ref::Paths paths, VarToColor varToColor, ColorToVar colorToVar);
    ~ColorButton() override;

    void clicked() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void valueChanged (juce::Value& value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Shows the colour and writes it to the property through colorToVar. */
    void setColor (juce::Colour colour);

    juce::Colour getColor() const noexcept { return color; }

    /** The pickers this button opened that are still on screen. */
    std::vector<juce::ColourSelector*> getOpenPickers() const;

private:
    juce::Colour color = juce::Colours::black;
    VarToColor varToColor;
    ColorToVar colorToVar;
    std::vector<juce::Component::SafePointer<juce::ColourSelector>> pickers;
};
} // namespace sorvik::component
