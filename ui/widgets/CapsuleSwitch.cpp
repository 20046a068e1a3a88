/*
 * Draws the slide switch; the binding, the clicks and the state handling come from BoundSwitch.
 */
#include "ui/widgets/CapsuleSwitch.h"

#include "ui/ColourIds.h"

namespace sorvik::component
{
using namespace colorid;

CapsuleToggleButton::CapsuleToggleButton (ref::Paths paths)
    : BoundSwitch (std::move (paths), juce::String())
{
}

void CapsuleToggleButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    const float radius = height / 2.0f;
    // The thumb takes the smaller side. Example: width 40 and height 20 give thumb 20. When on,
    // thumbX is 21 and the ellipse is 18 wide, ending at 39, one pixel short of the right edge,
    // just as the off thumb sits one pixel in from the left.
    const float thumb = std::min (height, width);

    float thumbX = 1.0f;
    if (getToggleState())
    {
        g.setColour (findColour (kColorSwitchOnTrack));
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, radius);
        thumbX = width - thumb + 1.0f;
    }
    else
    {
        juce::Path track;
        // Inset by half a pixel so the one-pixel outline covers whole pixels; sizes are kept at
        // zero or above.
        track.addRoundedRectangle (0.5f, 0.5f, std::max (width - 1.0f, 0.0f), std::max (height - 1.0f, 0.0f), radius);
        g.setColour (findColour (kColorSwitchOffOutline));
        g.strokePath (track, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    // Pressed takes precedence over hover.
    g.setColour (findColour (down ? kColorSwitchThumbDown : over ? kColorSwitchThumbOver : kColorSwitchThumb));
    g.fillEllipse (thumbX, 1.0f, std::max (thumb - 2.0f, 0.0f), std::max (height - 2.0f, 0.0f));
}
} // namespace sorvik::component
