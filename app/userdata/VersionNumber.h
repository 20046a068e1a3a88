#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace sorvik
{
/**
    Whether the candidate version is strictly higher than the reference. A version is
    three decimal numbers joined by points ("1.0.10"), compared part by part as numbers,
    so 1.0.10 is higher than 1.0.6 and equal versions are not higher. A text that is not
    exactly three parts of decimal digits (an empty text, "1.0", "1.0.6.1", "1..2",
    "1.0.x") is malformed, and then the answer is false.
*/
bool IsVersionNumberHigher (const juce::String& reference, const juce::String& candidate);

/** The version text of three numbers: decimal, no leading zeros, joined by points (1, 0, 6 gives "1.0.6"). */
juce::String versionText (std::uint16_t major, std::uint16_t minor, std::uint16_t patch);
} // namespace sorvik
