#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::textFit
{
/** A text as it is drawn in a space it must fit: the font and the lines. */
struct Fitted
{
    juce::Font font;
    juce::StringArray lines;
};

/**
    The smallest a font is made to fit a space: three quarters of its height, never under
    9 (smaller is hard to read). Below it a text is cut short with an ellipsis instead.
*/
float floorHeight (const juce::Font& font);

/**
    Fits text (its lines split at line breaks) into width x height: in the font as given
    when it fits; else in a smaller one, down to floorHeight(); and where a line is still
    too long, it is cut at its end with an ellipsis ("…"), so that no word is ever cut off
    unseen at the space's edge (as a translation longer than the English can be).
*/
Fitted fit (const juce::String& text, const juce::Font& font, float width, float height);

/** Draws text fitted into area (see fit()), the lines placed by justification. */
void drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                 juce::Justification justification);
} // namespace sorvik::textFit
