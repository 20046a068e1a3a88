#include "ui/widgets/RotaryMeter.h"

#include <array>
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

float RotaryMeter::getProportion() const
{
    if (! (minimum < maximum) || ! std::isfinite (value))
        return 0.0f;
    return (juce::jlimit (minimum, maximum, value) - minimum) / (maximum - minimum);
}

std::optional<RingArc> RotaryMeter::arcFor (float v) const
{
    return ringMeterArc (v, minimum, maximum, startAngle, endAngle, fromEnd);
}

juce::Rectangle<int> RotaryMeter::changedArea (float from, float to) const
{
    const auto before = arcFor (from), after = arcFor (to);
    if (before == after)
        return {};

    // Two lit arcs share their fixed end, so only the part between their moving ends
    // differs; when one of them is dark, the whole of the other does.
    float a, b;
    if (before && after)
        a = before->toDegrees, b = after->toDegrees;
    else
    {
        const auto& lit = before ? *before : *after;
        a = lit.fromDegrees, b = lit.toDegrees;
    }
    if (a > b)
        std::swap (a, b);

    // The two ends, and the ring's outermost points where the part passes a quarter of
    // the circle: at most four quarters in one turn. No allocation: this runs on every level.
    const juce::Point<float> centre ((float)getWidth() * 0.5f, (float)getHeight() * 0.5f);
    std::array<juce::Point<float>, 12> corners;
    int count = 0;
    const auto include = [&] (float degrees)
    {
        const auto r = degrees * 0.017453292f;
        const juce::Point<float> direction (std::sin (r), -std::cos (r));
        corners[(size_t)count++] = centre + direction * (radius - thickness);
        corners[(size_t)count++] = centre + direction * radius;
    };
    include (a);
    include (b);
    for (float quarter = std::ceil (a / 90.0f) * 90.0f; quarter < b && count < (int)corners.size(); quarter += 90.0f)
        include (quarter);
    return juce::Rectangle<float>::findAreaContainingPoints (corners.data(), count)
        .getSmallestIntegerContainer()
        .expanded (2);
}

void RotaryMeter::paint (juce::Graphics& g)
{
    const auto arc = arcFor (value);
    if (! arc)
        return;

    const juce::Point<float> centre ((float)getWidth() * 0.5f, (float)getHeight() * 0.5f);
    g.setColour (colour);
    g.fillPath (ringSegment (centre, radius, radius - thickness, arc->fromDegrees, arc->toDegrees));
}
} // namespace sorvik::component
