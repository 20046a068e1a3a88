#pragma once

#include <optional>

namespace sorvik::component
{
/** A span of a ring, in degrees clockwise from straight up. */
struct RingArc
{
    float fromDegrees;
    float toDegrees;

    bool operator== (const RingArc&) const = default;
};

/**
    The lit part of a ring meter that spans startDegrees to endDegrees over the values
    minimum to maximum. The value, clamped to the range, gives the fraction
    p = (value - minimum) / (maximum - minimum) and the angle a = start + p (end - start).

    Filled from the start, the ring lights start to a and is dark at the minimum. Filled
    from the end (a gain-reduction ring), it lights end to a: dark while nothing is
    reduced (the maximum) and full at the minimum, the largest reduction.

    Nothing is lit (no arc) when the lit span is empty, the range is empty or the value
    is no finite number.
*/
std::optional<RingArc> ringMeterArc (float value, float minimum, float maximum, float startDegrees, float endDegrees,
                                     bool fromEnd);
} // namespace sorvik::component
