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

/**
    The most text a preset file may hold, the deepest its objects and arrays may nest and the most members one of its
    objects may hold: far beyond any preset.
*/
inline constexpr std::size_t maximumPresetBytes = 256 * 1024;
inline constexpr int maximumPresetNesting = 64;
inline constexpr int maximumPresetMembers = 1024;
inline constexpr int maximumPresetTotalMembers = 4096;

/**
    Parses the text of a preset file as the framework's parser would (see outside::readJson); a void var when it is
    no JSON, lies beyond the limits above or holds a number longer than the reader takes.
*/
juce::var parsePresetText (const juce::String& text);
} // namespace sorvik::presets
