#pragma once

#include <juce_core/juce_core.h>

namespace sorvik::presets
{
/**
    The text of a preset file: JSON over several lines with CR LF line ends, two spaces of
    indentation per level, one member a line, text beyond ASCII as plain UTF-8, integers as
    integers and floating values with at most three decimals (a whole value keeps one,
    as in -20.0). No line end follows the closing brace.
*/
juce::String formatPresetJson (const juce::var& value);
} // namespace sorvik::presets
