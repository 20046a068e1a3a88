#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace sorvik::test
{
/** The brightest channel of any pixel of the picture, 0 to 255: how much of what lies beneath a dark cover shows. */
inline int brightestChannel (const juce::Image& picture)
{
    int brightest = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto c = picture.getPixelAt (x, y);
            brightest = std::max ({brightest, (int)c.getRed(), (int)c.getGreen(), (int)c.getBlue()});
        }
    return brightest;
}
} // namespace sorvik::test
