/*
 * Draws a round radio button and ties its selection to one integer property: a click writes the
 * button's value through writeMainValue and selects the button only if that write succeeds, while
 * each change of the property, whether from this button or another, reaches valueChanged, which
 * shows the button selected exactly while the property equals its value.
 */
#include "ui/widgets/CircleRadioButton.h"

#include "ui/ColourIds.h"

namespace sorvik::component
{
using namespace colorid;

CircleRadioButton::CircleRadioButton (ref::Paths paths, int buttonValue)
    : juce::Button ({})
    , BoundControl (std::move (paths))
    , value (buttonValue)
{
    // The framework's own toggling is off, so a click changes the selection only through the
    // property write in clicked.
    setClickingTogglesState (false);
    setToggleable (true);
}

void CircleRadioButton::clicked()
{
    if (! writeMainValue (value))
        return;
    setToggleState (true, juce::dontSendNotification);
}

void CircleRadioButton::valueChanged (juce::Value& changed)
{
    showState (*this, (int)changed.getValue() == value);
}

void CircleRadioButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    // The circle keeps a 3-pixel margin and is centred: a 26 by 20 button gives an area of 20 by
    // 14, a radius of 7 and a side of 14, so the circle sits at x 6, y 3.
    const float areaWidth = std::max ((float)getWidth() - 6.0f, 0.0f);
    const float areaHeight = std::max ((float)getHeight() - 6.0f, 0.0f);
    const float radius = std::min (areaWidth / 2.0f, areaHeight / 2.0f);
    const float side = 2.0f * radius;
    const float x = (areaWidth - side) / 2.0f + 3.0f;
    const float y = (areaHeight - side) / 2.0f + 3.0f;
    const bool selected = getToggleState();

    if (selected)
    {
        g.setColour (findColour (kColorRadioFill));
        g.fillRoundedRectangle (x, y, side, side, radius);
    }

    juce::Path ring;
    const float ringSide = std::max (side - 2.0f, 0.0f);
    ring.addRoundedRectangle (x + 1.0f, y + 1.0f, ringSide, ringSide, radius);
    g.setColour (findColour (kColorRadioOutline));
    g.strokePath (ring, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    if (selected)
    {
        // The dot is inset 4 pixels on every side of the circle and shrinks to nothing on very
        // small buttons.
        const float dot = std::max (side - 8.0f, 0.0f);
        g.setColour (findColour (down ? kColorRadioDotDown : over ? kColorRadioDotOver : kColorRadioDot));
        g.fillRoundedRectangle (x + 4.0f, y + 4.0f, dot, dot, radius - 4.0f);
    }
}
} // namespace sorvik::component
