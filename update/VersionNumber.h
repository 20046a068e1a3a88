#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace sorvik::update
{
/**
    The three numbers of a version text such as "5.10.0". Each part is read as a decimal
    number from its start: leading white space and one sign are accepted and reading
    stops at the first character that is not a digit ("6beta" reads as 6). Empty parts
    count, so "1..2" has three parts; a text without exactly three parts has no version.
*/
std::optional<std::array<long long, 3>> parseVersionText (const juce::String& text);

/** True only when candidate is a strictly higher three-part version than current; parts compare as numbers. */
bool isVersionNumberHigher (const juce::String& current, const juce::String& candidate);
} // namespace sorvik::update
