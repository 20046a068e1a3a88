#pragma once

#include "ui/Panels.h"

namespace sorvik::component
{
/** A centred row of page dots: the first `filled` solid, the others rings. The owner repaints after a change. */
class Dots : public Component
{
public:
    void paint (juce::Graphics& g) override;

    int count = 3;
    int filled = 0;
    float radius = 7.0f;
    float gap = 10.0f;
    juce::Colour colour = juce::Colours::white;
};
} // namespace sorvik::component
