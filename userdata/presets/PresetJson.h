#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace sorvik::presets
{
/**
    The text of a preset file: JSON over several lines with CR LF line ends, two spaces of
    indentation per level, one member a line, text beyond ASCII as plain UTF-8, integers as
    integers and floating values with at most three decimals (a whole value keeps one,
    as in -20.0). No line end follows the closing brace.
*/
juce::String formatPresetJson (const juce::var& value);

/** The most text a preset file may hold, and the deepest its objects and arrays may nest: far beyond any preset. */
inline constexpr std::size_t maximumPresetBytes = 1 << 20;
inline constexpr int maximumPresetNesting = 64;

/**
    Parses the text of a preset file; a void var when it is no JSON or lies beyond the limits
    above, or holds a number with more than 18 digits before its point. The framework's parser
    recurses once per level of nesting and gathers a number's digits in a 64-bit integer, so
    such text is refused before it reaches the parser.
*/
juce::var parsePresetText (const juce::String& text);
} // namespace sorvik::presets
