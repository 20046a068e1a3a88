#include "ui/ColourConversion.h"

#include <cmath>

namespace sorvik::colorconversion
{
namespace
{
    constexpr juce::uint32 rgbMask = 0xFFFFFF;

    /** The value's low 24 bits; the framework's own conversion is undefined for a double outside int's range. */
    juce::uint32 lowBits (const juce::var& value)
    {
        if (value.isDouble())
        {
            const double d = value;
            if (! std::isfinite (d))
                return 0;
            // fmod keeps the exact low bits of any whole double, however large.
            const double low = std::fmod (std::trunc (d), 16777216.0);
            return (juce::uint32) (juce::int64) (low < 0.0 ? low + 16777216.0 : low) & rgbMask;
        }
        return (juce::uint32) (juce::int64)value & rgbMask;
    }
} // namespace

juce::Colour intRGBToColor (const juce::var& value)
{
    return juce::Colour (0xFF000000u | lowBits (value));
}

juce::var colorToIntRGB (const juce::Colour& colour)
{
    return (int)(colour.getARGB() & rgbMask);
}
} // namespace sorvik::colorconversion
