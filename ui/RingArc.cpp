#include "ui/RingArc.h"

#include <algorithm>

namespace sorvik::component
{
std::optional<RingArc> ringMeterArc (float value, float minimum, float maximum, float startDegrees, float endDegrees,
                                     bool fromEnd)
{
    if (! (minimum < maximum))
        return std::nullopt;

    // A NaN value counts as the minimum: the ring shows the resting state, never garbage.
    const auto clamped = value >= minimum ? std::min (value, maximum) : minimum;
    const auto p = (clamped - minimum) / (maximum - minimum);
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
