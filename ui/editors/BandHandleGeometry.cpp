#include "ui/editors/BandHandleGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvik::component
{
namespace
{
    /** Rounds to the nearest whole number, halves to the even neighbour, as the framework's roundToInt does. */
    int roundHalfEven (float v)
    {
        return static_cast<int> (std::nearbyint (v));
    }

    /** Holds a Q to its range; a Q that is not a number becomes the lowest. */
    float heldQ (float q, float lowest, float highest)
    {
        if (std::isnan (q))
            return lowest;
        return std::clamp (q, lowest, highest);
    }
} // namespace

juce::Point<float> BandHandleGeometry::centreFor (double frequency, double gain) const
{
    // A frequency without a finite logarithm (0 Hz while the device has not reported the band yet) sits at the
    // left edge.
    const auto logFrequency =
        frequency > 0.0 ? static_cast<float> (std::log10 (std::min (frequency, std::numeric_limits<double>::max())))
                        : r.xMin;
    const auto level = std::isfinite (gain) ? static_cast<float> (gain) : 0.0f;

    const float cx = width * (logFrequency - r.xMin) / (r.xMax - r.xMin);
    const float cy = height - height * (level - r.yMin) / (r.yMax - r.yMin);
    return {cx, std::clamp (cy, -height, 2.0f * height)};
}

juce::Rectangle<int> BandHandleGeometry::boundsFor (double frequency, double gain, int handleWidth,
                                                    int handleHeight) const
{
    const auto centre = centreFor (frequency, gain);
    return {roundHalfEven (centre.x) - handleWidth / 2, roundHalfEven (centre.y) - handleHeight / 2, handleWidth,
            handleHeight};
}

double BandHandleGeometry::frequencyAt (float centreX) const
{
    const float exponent = r.xMin + (centreX / width) * (r.xMax - r.xMin);
    return std::pow (10.0, static_cast<double> (exponent));
}

double BandHandleGeometry::gainAt (float centreY) const
{
    return r.yMin + ((height - centreY) / height) * (r.yMax - r.yMin);
}

int BandHandleGeometry::rowOf (float gain) const
{
    return roundHalfEven (height - height * (gain - r.yMin) / (r.yMax - r.yMin));
}

juce::Point<double> BandHandleGeometry::valuesAt (juce::Rectangle<int> b) const
{
    const float centreX = static_cast<float> (b.getX()) + static_cast<float> (b.getWidth()) / 2.0f;
    const float centreY = static_cast<float> (b.getY()) + static_cast<float> (b.getHeight()) / 2.0f;
    return {frequencyAt (centreX), gainAt (centreY)};
}

float qAfterVerticalDrag (float startQ, float pixelsDown, float perPixel, float lowest, float highest)
{
    const auto dy = static_cast<float> (roundHalfEven (pixelsDown));
    return heldQ (startQ - dy * perPixel, lowest, highest);
}

float qAfterWheel (float currentQ, float wheelDeltaY, bool reversed, float factor, float lowest, float highest)
{
    const float delta = wheelDeltaY * factor;
    return heldQ (currentQ + (reversed ? -delta : delta), lowest, highest);
}
} // namespace sorvik::component
