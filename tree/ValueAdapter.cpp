/*
 * Converts tree values to device numbers: integers truncated and saturated, floating values
 * rounded to their stored steps.
 */
#include "ValueAdapter.h"

#include <algorithm>

namespace dev
{
int toSaturatedInt (const juce::var& value)
{
    if (value.isInt() || value.isBool())
        return static_cast<int> (value);

    const double x = value;
    if (std::isnan (x))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int> (std::trunc (std::clamp (x, lowest, highest)));
}

double StoredSteps::nearest (double x) const
{
    // NaN fails every comparison here, so it comes back unchanged.
    if (! (step > 0.0 && x >= lowest && x <= highest))
        return x;
    // With step 0.25, 0.6 / 0.25 = 2.4 rounds to 2, giving 0.5.
    return std::round (x / step) * step + 0.0; // + 0.0: zero, never -0
}
} // namespace dev
