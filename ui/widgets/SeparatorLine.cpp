/*
 * Fills a band 1.5 pixels thick in the box-outline colour through the middle of the component:
 * across its width when horizontal, down its height when vertical.
 */
#include "ui/widgets/SeparatorLine.h"

namespace sorvik::component
{
namespace
{
    constexpr float thickness = 1.5f;
} // namespace

SeparatorLine::SeparatorLine (Direction lineDirection)
    : direction (lineDirection)
{
}

void SeparatorLine::paint (juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    g.setColour (findColour (colorid::kColorBoxOutline));
    // A height of 10 gives a band from y 4.25 to 5.75.
    if (direction == horizontal)
        g.fillRect (juce::Rectangle<float> (0.0f, (height - thickness) / 2.0f, width, thickness));
    else
        g.fillRect (juce::Rectangle<float> ((width - thickness) / 2.0f, 0.0f, thickness, height));
}
} // namespace sorvik::component
