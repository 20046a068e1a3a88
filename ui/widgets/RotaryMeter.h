#pragma once

#include "ui/ColourIds.h"
#include "ui/Panels.h"
#include "ui/RingArc.h"
#include "ui/widgets/BoundControl.h"

namespace sorvik::component
{
/**
    A ring meter: an arc of a ring, centred in the component, whose length follows the
    value, from the start angle towards the end angle (degrees clockwise from twelve
    o'clock), or the part between the value and the end angle when it fills from the end
    (a gain-reduction ring: dark with no reduction, full at the largest, the minimum).
    Transparent, display only, and it takes no mouse clicks. Built with an empty path it
    binds nothing and shows what its owner puts into `value` (the countdown's ring). Built
    with a path, it draws nothing until a property is bound there: a page without a tree
    (an interface in its update mode) shows no levels it does not have.
*/
class RotaryMeter : public Component, public BoundControl
{
public:
    RotaryMeter (ref::Path path, float minimum, float maximum, colorid::ColorIds colourId, float radius,
                 float thickness, float startAngle, float endAngle, bool fromEnd);

    void valueChanged (juce::Value& changed) override;
    void paint (juce::Graphics& g) override;

    /** The shown value; the countdown widgets set it directly and repaint. */
    float value;

    /** How much of the arc the shown value fills, 0 to 1. */
    float getProportion() const;

    /**
        The area whose pixels differ between the rings drawn for two values: the box
        around the part of the ring between their two angles (empty when both draw the
        same), widened by a pixel for the edge smoothing.
    */
    juce::Rectangle<int> changedArea (float from, float to) const;

private:
    /** The part of the ring lit for a value, if any. */
    std::optional<RingArc> arcFor (float v) const;

    float minimum, maximum;
    float radius, thickness;
    juce::Colour colour;
    float startAngle, endAngle;
    bool fromEnd;
};
} // namespace sorvik::component
