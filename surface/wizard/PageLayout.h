#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component::wizard
{
/**
    The layout of a measurement page below its title: the 151-pixel countdown ring 135
    pixels down (less on a low area), the 160 x 30 Start button centred in the bottom 30
    pixels.
*/
void layoutCountdownAndButton (juce::Rectangle<int> area, juce::Component& countdown, juce::Component& button);

/** The 160 x 30 button that ends a wizard, centred at the bottom of the area. */
void placeFinishButton (juce::Component& button, juce::Rectangle<int> area);

/**
    A line across the whole page just above its bottom strip: 47 pixels high, its bottom
    edge 24 pixels above the page's (on a very low page the strip is taken first).
*/
void placeAttentionLine (juce::Component& label, juce::Rectangle<int> page);
} // namespace sorvik::component::wizard
