/*
 * Pure functions with no shared state that turn bound dB levels into graph curves, meter values
 * and knob texts.
 */
#include "ui/editors/DynamicsCurves.h"

#include "userdata/SharedConstants.h"

#include <cmath>

namespace sorvik::component::dynamics
{
float compressorCurve (float, float gain, float makeup)
{
    return gain - makeup;
}

float expanderCurve (float inLevel, float gain, float threshold)
{
    return inLevel < threshold ? inLevel + gain : inLevel;
}

float duckerGainCurve (float, float gain)
{
    return gain;
}

float duckerOutputCurve (float gain, float left, float right)
{
    // Both sides must be strictly above the -60 dB meter floor. At exactly -60 the curve drops to
    // -100, below the graph's -66 floor.
    if (right > meterFloorDb && left > meterFloorDb)
        return gain + (left + right) * 0.5f;
    return -100.0f;
}

float duckerOutputLevel (float left, float right, float gain)
{
    return (left + right) * 0.5f + gain;
}

ValueText ratioText (double value, double maximum, bool compressorStyle)
{
    // Any value at or past the maximum reads as endless. Below it, an expander value of 2.34 reads
    // "1:2.3".
    if (maximum <= value)
        return {endlessSymbol, {}};
    if (compressorStyle)
        return {juce::String (std::round (value)) + ":1", {}};
    return {"1:" + juce::String (std::round (value * 10.0) / 10.0), {}};
}

ValueText timeText (double milliseconds)
{
    const double rounded = std::round (milliseconds);
    // 99.4 rounds to 99 and shows "99" ms. 150 ms gives 150 / 10 = 15, then 15 / 100 = "0.15" s,
    // so seconds keep two decimals.
    if (rounded < 100.0)
        return {juce::String (static_cast<int> (rounded)), juce::translate ("ms")};
    return {juce::String (std::round (rounded / 10.0) / 100.0), juce::translate ("s")};
}
} // namespace sorvik::component::dynamics
