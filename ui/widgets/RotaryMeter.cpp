#include "ui/widgets/RotaryMeter.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace sorvik::component
{
namespace
{
    constexpr float stepDegrees = 2.0f;

    /**
        The part of a ring between two angles (degrees clockwise from twelve o'clock), its
        edges broken into 2-degree steps counted from the first angle. The steps do not
        depend on the second angle, so moving it changes the shape only near its end, and
        a repaint of that part alone leaves the rest of the ring exactly as it was.

        Only the steps firstStep to lastStep are built, each the wedge from one step's angle
        to the next: the caller passes the steps that can reach its clip. Their edges are the
        whole ring's very edges, so every pixel inside the clip comes out as the whole ring
        would draw it there.
    */
    juce::Path ringSegment (juce::Point<float> centre, float outer, float inner, float from, float to, int firstStep,
                            int lastStep)
    {
        const float direction = to >= from ? 1.0f : -1.0f;
        const int steps = (int)std::ceil (std::abs (to - from) / stepDegrees);
        const auto at = [&] (float degrees, float distance)
        {
            const auto radians = degrees * 0.017453292f;
            return centre + juce::Point<float> (std::sin (radians), -std::cos (radians)) * distance;
        };
        const auto angle = [&] (int k) { return k < steps ? from + direction * stepDegrees * (float)k : to; };

        const int first = std::max (0, firstStep);
        const int last = std::min (steps, lastStep + 1); // the far edge of the last wedge
        juce::Path ring;
        if (first >= last)
            return ring;
        ring.startNewSubPath (at (angle (first), outer));
        for (int k = first + 1; k <= last; ++k)
            ring.lineTo (at (angle (k), outer));
        for (int k = last; k >= first; --k)
            ring.lineTo (at (angle (k), inner));
        ring.closeSubPath();
        return ring;
    }

    /**
        The steps of a segment starting at `from` whose wedges can reach the area: those
        between the angles under which the area is seen from the centre, one more on each
        side. All steps when the area holds the centre, or lies across the segment's first
        angle, where the angles wrap around.
    */
    std::pair<int, int> stepsReaching (juce::Rectangle<float> area, juce::Point<float> centre, float from, float to)
    {
        constexpr std::pair<int, int> all{0, std::numeric_limits<int>::max() / 2};
        if (area.getX() <= centre.x && centre.x <= area.getRight() && area.getY() <= centre.y
            && centre.y <= area.getBottom())
            return all;
        const float direction = to >= from ? 1.0f : -1.0f;
        float lowest = 360.0f, highest = 0.0f;
        for (const auto corner : {area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight()})
        {
            const auto degrees = std::atan2 (corner.x - centre.x, centre.y - corner.y) * 57.29578f;
            auto along = std::fmod (direction * (degrees - from), 360.0f); // how far along the segment
            if (along < 0.0f)
                along += 360.0f;
            lowest = std::min (lowest, along);
            highest = std::max (highest, along);
        }
        // An area beside the centre is seen under less than half a turn.
        if (highest - lowest > 180.0f)
            return all;
        // Wedge k spans k to k + 1 steps along the segment.
        return {(int)std::floor (lowest / stepDegrees) - 2, (int)std::floor (highest / stepDegrees) + 1};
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
    // A gain ring is full at its minimum: unbound, it would show the largest reduction.
    if (! paths.empty() && mainProperty() == nullptr)
        return;

    const auto arc = arcFor (value);
    if (! arc)
        return;

    // A level change repaints a small box where the ring's end moved; the ring is built only
    // as far as it can reach that box (a pixel around it for the edge smoothing).
    const juce::Point<float> centre ((float)getWidth() * 0.5f, (float)getHeight() * 0.5f);
    const auto [first, last] = stepsReaching (g.getClipBounds().expanded (1).toFloat(), centre, arc->fromDegrees,
                                              arc->toDegrees);
    g.setColour (colour);
    g.fillPath (ringSegment (centre, radius, radius - thickness, arc->fromDegrees, arc->toDegrees, first, last));
}
} // namespace sorvik::component
