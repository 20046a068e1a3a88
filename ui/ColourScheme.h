#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class LookAndFeel;
}

namespace sorvik::details
{
/**
    The colour a scheme text names. Leading '#' signs are dropped; a text shorter than
    eight characters gets an opaque "ff" in front; hex digits are read as the framework
    reads them (anything else is skipped, digits past eight push the first ones out); a
    framework colour name (trimmed, any case) wins over the digits. Never fails.
*/
juce::Colour parseColour (const juce::String& text);

/** Sets every own colour id and the framework ids the system overrides on the look and feel. */
void installColourScheme (juce::LookAndFeel& lookAndFeel);
} // namespace sorvik::details
