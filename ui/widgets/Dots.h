#pragma once

#include "ui/Panels.h"

namespace sorvik::component
{
/** A centred row of page dots: the first `filled` solid, the others rings. The owner repaints after a change. */
class Dots : public Component
{
public:
    void paint (juce::Graphics& g) override;
    /** Shows `filled` of `count` dots, or hides the row, and repaints. */
    void show (int dotCount, int filledDots, bool visible);

    int count = 3;
    int filled = 0;
    float radius = 7.0f;
    float gap = 10.0f;
    juce::Colour colour = juce::Colours::white;

private:
    float rowWidth() const;
};
/** A closed path through `count` points, the i-th given by `pointAt (i)`: a tour's outline of a section. */
template <typename PointAt>
juce::Path closedPathThrough (std::size_t count, PointAt pointAt)
{
    juce::Path path;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i == 0)
            path.startNewSubPath (pointAt (i));
        else
            path.lineTo (pointAt (i));
    }
    path.closeSubPath();
    return path;
}
} // namespace sorvik::component
