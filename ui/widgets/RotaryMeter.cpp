#include "ui/widgets/RotaryMeter.h"

#include <cmath>

namespace sorvik::component
{
namespace
{
    /**
        The part of a ring between two angles (degrees clockwise from twelve o'clock), its
        edges broken into 2-degree steps counted from the first angle. The steps do not
        depend on the second angle, so moving it changes the shape only near its end, and
        a repaint of that part alone leaves the rest of the ring exactly as it was.
    */
    juce::Path ringSegment (juce::Point<float> centre, float outer, float inner, float from, float to)
    {
        constexpr float step = 2.0f;
        const float direction = to >= from ? 1.0f : -1.0f;
        const int steps = (int)std::ceil (std::abs (to - from) / step);
        const auto at = [&] (float degrees, float distance)
        {
            const auto radians = degrees * 0.017453292f;
            return centre + juce::Point<float> (std::sin (radians), -std::cos (radians)) * distance;
        };
        const auto angle = [&] (int k) { return k < steps ? from + direction * step * (float)k : to; };

        juce::Path ring;
        ring.startNewSubPath (at (from, outer));
        for (int k = 1; k <= steps; ++k)
            ring.lineTo (at (angle (k), outer));
        for (int k = steps; k >= 0; --k)
            ring.lineTo (at (angle (k), inner));
        ring.closeSubPath();
        return ring;
    }
} // namespace

RotaryMeter::RotaryMeter (ref::Path path, float min, float max, colorid::ColorIds colourId, float ringRadius,
                          float ringThickness, float start, float end, bool fillFromEnd)
    : BoundControl (path.empty() ? ref::Paths{} : ref::Paths{std::move (path)}) // an empty path binds nothing
    , value (min)
    , minimum (min)
    , maximum (max)
    , radius (ringRadius)
    , thickness (ringThickness)
    , colour (findColour (colourId))
    , startAngle (start)
    , endAngle (end)
    , fromEnd (fillFromEnd)
{
    setInterceptsMouseClicks (false, false);
}

void RotaryMeter::valueChanged (juce::Value& changed)
{
    const auto newValue = (float)static_cast<double> (changed.getValue());
    const auto area = changedArea (value, newValue);
    value = newValue;
    if (! area.isEmpty())
        repaint (area);
}

float RotaryMeter::proportion (float v) const
{
    if (! (minimum < maximum) || ! std::isfinite (v))
        return 0.0f;
    return std::max (0.0f, (juce::jlimit (minimum, maximum, v) - minimum) / (maximum - minimum));
}

float RotaryMeter::angleFor (float f) const
{
    return std::fma (endAngle - startAngle, f, startAngle);
}

juce::Rectangle<int> RotaryMeter::changedArea (float from, float to) const
{
    const float before = proportion (from), after = proportion (to);
    if (before == after)
        return {};

    // Between two drawn arcs only the part between their moving ends differs; when one
    // of them draws nothing, the whole of the other does.
    float a = angleFor (before), b = angleFor (after);
    if (before <= 0.0f || after <= 0.0f)
    {
        a = angleFor (std::max (before, after));
        b = fromEnd ? endAngle : startAngle;
    }
    if (a > b)
        std::swap (a, b);

    const juce::Point<float> centre ((float)getWidth() * 0.5f, (float)getHeight() * 0.5f);
    juce::Array<juce::Point<float>> corners;
    const auto include = [&] (float degrees)
    {
        const auto r = degrees * 0.017453292f;
        const juce::Point<float> direction (std::sin (r), -std::cos (r));
        corners.add (centre + direction * (radius - thickness));
        corners.add (centre + direction * radius);
    };
    include (a);
    include (b);
    // The ring's outermost points where the changed part passes a quarter of the circle.
    for (float quarter = std::ceil (a / 90.0f) * 90.0f; quarter < b; quarter += 90.0f)
        include (quarter);
    return juce::Rectangle<float>::findAreaContainingPoints (corners.getRawDataPointer(), corners.size())
        .getSmallestIntegerContainer()
        .expanded (2);
}

void RotaryMeter::paint (juce::Graphics& g)
{
    if (! (minimum < maximum) || ! std::isfinite (value))
        return;

    const float f = (juce::jlimit (minimum, maximum, value) - minimum) / (maximum - minimum);
    if (f <= 0.0f)
        return;

    const juce::Point<float> centre ((float)getWidth() * 0.5f, (float)getHeight() * 0.5f);
    g.setColour (colour);
    g.fillPath (ringSegment (centre, radius, radius - thickness, fromEnd ? endAngle : startAngle, angleFor (f)));
}
} // namespace sorvik::component
