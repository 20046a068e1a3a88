#include "ui/widgets/Dots.h"

#include <cmath>

namespace sorvik::component
{
void Dots::paint (juce::Graphics& g)
{
    g.setColour (colour);
    if (count < 1)
        return;

    const float diameter = 2.0f * radius;
    const float x0 = ((float)getWidth() - rowWidth()) / 2.0f;
    const float y = ((float)getHeight() - diameter) / 2.0f;
    for (int i = 0; i < count; ++i)
    {
        const juce::Rectangle<float> box (x0 + (float)i * (diameter + gap), y, diameter, diameter);
        if (i < filled)
            g.fillEllipse (box);
        else
            g.drawEllipse (box, 1.0f);
    }
}

float Dots::rowWidth() const
{
    return (float)count * (2.0f * radius + gap) - gap;
}

juce::Range<int> Dots::getDotColumns() const
{
    if (count < 1)
        return {};
    const float x0 = (float)getX() + ((float)getWidth() - rowWidth()) / 2.0f;
    // The outline of an open dot reaches half a pixel beyond its box.
    return {(int)std::floor (x0 - 0.5f), (int)std::ceil (x0 + rowWidth() + 0.5f)};
}

void Dots::show (int dotCount, int filledDots, bool visible)
{
    count = dotCount;
    filled = filledDots;
    setVisible (visible);
    repaint();
}
} // namespace sorvik::component
