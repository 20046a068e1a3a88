/*
 * Computes a ring meter's arc: the value is clamped to its range and placed as a fraction p
 * between the start and end angles.
 */
#include "ui/RingArc.h"

#include <algorithm>
#include <cmath>

namespace sorvik::component
{
std::optional<RingArc> ringMeterArc (float value, float minimum, float maximum, float startDegrees, float endDegrees,
                                     bool fromEnd)
{
    if (! (minimum < maximum) || ! std::isfinite (value))
        return std::nullopt;

    const auto clamped = std::clamp (value, minimum, maximum);
    const auto p = (clamped - minimum) / (maximum - minimum);
    // For a range of 0..10, value 5 and angles 0..270: p is 0.5 and the angle is 135; with fromEnd
    // the arc runs from 270 back to 135.
    const auto angle = startDegrees + p * (endDegrees - startDegrees);

    if (fromEnd)
    {
        if (p >= 1.0f)
            return std::nullopt;
        return RingArc{endDegrees, angle};
    }

    if (p <= 0.0f)
        return std::nullopt;
    return RingArc{startDegrees, angle};
}
} // namespace sorvik::component
