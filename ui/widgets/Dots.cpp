/*
 * Paints a horizontally centred row of equal dots, solid up to filled and outlined after, from
 * count, radius and gap.
 */
#include "ui/widgets/Dots.h"

namespace sorvik::component
{
void Dots::paint (juce::Graphics& g)
{
    g.setColour (colour);
    if (count < 1)
        return;

    const float diameter = 2.0f * radius;
    // Three dots of radius 7 with a gap of 10 span 3 × 24 − 10 = 62 pixels, so on a 100-wide
    // component the row starts at 19.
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

void Dots::show (int dotCount, int filledDots, bool visible)
{
    count = dotCount;
    filled = filledDots;
    setVisible (visible);
    repaint();
}
} // namespace sorvik::component
