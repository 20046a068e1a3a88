#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The LED colours of the tree are integers 0xRRGGBB; on screen they are opaque colours.
    Both directions are exact for every 24-bit colour, and neither produces a channel
    outside its byte: whatever the value holds above its low 24 bits is dropped.
*/
namespace sorvik::colorconversion
{
/**
    The opaque colour of the value's low 24 bits (red 16 to 23, green 8 to 15, blue 0 to 7).
    A number that is not whole is cut towards zero first; a value that is not a number
    (void, a text that reads as no number, infinity) is black.
*/
juce::Colour intRGBToColor (const juce::var& value);

/** The colour as the integer 0xRRGGBB; its alpha is dropped. */
juce::var colorToIntRGB (const juce::Colour& colour);
} // namespace sorvik::colorconversion
