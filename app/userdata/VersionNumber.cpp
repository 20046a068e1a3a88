/*
 * Compares and formats three-part decimal version texts; a comparison can come out true only when
 * both texts parse.
 */
#include "app/userdata/VersionNumber.h"

#include <array>
#include <optional>

namespace sorvik
{
namespace
{
    using Version = std::array<std::int64_t, 3>;

    /** The three numbers of a well-formed version text; each part is 1 to 9 digits, so it fits 32 bits. */
    std::optional<Version> parse (const juce::String& text)
    {
        juce::StringArray parts;
        // Two points next to each other yield an empty token, as in "1..2", and the digit check
        // below then rejects it.
        parts.addTokens (text, ".", "");
        if (parts.size() != 3)
            return std::nullopt;

        Version numbers{};
        for (int i = 0; i < 3; ++i)
        {
            const auto& part = parts[i];
            if (part.isEmpty() || part.length() > 9 || ! part.containsOnly ("0123456789"))
                return std::nullopt;
            // Leading zeros are accepted: "01" reads as 1.
            numbers[static_cast<std::size_t> (i)] = part.getLargeIntValue();
        }
        return numbers;
    }
} // namespace

bool IsVersionNumberHigher (const juce::String& reference, const juce::String& candidate)
{
    const auto ref = parse (reference);
    const auto cand = parse (candidate);
    // std::array compares lexicographically: {1,0,10} against {1,0,6} is decided at the third
    // part, because 10 > 6.
    return ref && cand && *cand > *ref;
}

juce::String versionText (std::uint16_t major, std::uint16_t minor, std::uint16_t patch)
{
    return juce::String (major) + "." + juce::String (minor) + "." + juce::String (patch);
}
} // namespace sorvik
