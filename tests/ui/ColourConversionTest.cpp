#include "ui/ColourConversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvik::colorconversion
{
namespace
{
    TEST (ColourConversion, anLedValueBecomesAnOpaqueColourOfItsLow24Bits)
    {
        const struct
        {
            juce::var value;
            juce::uint32 argb;
        } cases[] = {
            {255, 0xFF0000FF}, // pure blue
            {0x123456, 0xFF123456},
            {0xFFFFFF, 0xFFFFFFFF},
            {-1, 0xFFFFFFFF},                        // all bits set: white
            {(juce::int64)0x7F00FF0080, 0xFFFF0080}, // the bits above 24 are dropped
            {(juce::int64)0x80FF0000, 0xFFFF0000},   // a top byte is never taken for alpha
            {juce::var(), 0xFF000000},               // void: black
            {255.9, 0xFF0000FF},                     // cut towards zero
            {-1.0, 0xFFFFFFFF},
            {1152921504606846976.0 + 0x00FF00, 0xFF00FF00}, // 2^60 + 0xFF00, far outside int: its own low bits
            {std::numeric_limits<double>::infinity(), 0xFF000000},
            {true, 0xFF000001},
            {"65280", 0xFF00FF00},
        };
        for (const auto& c : cases)
            EXPECT_EQ (intRGBToColor (c.value).getARGB(), c.argb) << c.value.toString();
    }

    TEST (ColourConversion, aColourBecomesItsRGBWithoutAlphaAndComesBackExactly)
    {
        const struct
        {
            juce::uint32 argb;
            int rgb;
        } cases[] = {
            {0xFFFF0000, 0xFF0000}, {0x80FF0000, 0xFF0000}, // half-transparent red: the alpha is dropped
            {0x00000000, 0x000000}, {0xFFFFFFFF, 0xFFFFFF}, {0xFF0A0B0C, 0x0A0B0C},
        };
        for (const auto& c : cases)
        {
            const auto value = colorToIntRGB (juce::Colour (c.argb));
            EXPECT_TRUE (value.isInt());
            EXPECT_EQ ((int)value, c.rgb);
            EXPECT_EQ (intRGBToColor (value), juce::Colour (c.argb).withAlpha ((juce::uint8)0xFF));
        }

        // Every value of every channel, both ways.
        for (int level = 0; level < 256; ++level)
            for (const int shift : {0, 8, 16})
            {
                const int rgb = level << shift;
                ASSERT_EQ ((int)colorToIntRGB (intRGBToColor (rgb)), rgb);
            }
    }
} // namespace
} // namespace sorvik::colorconversion
