#pragma once

#include <juce_core/juce_core.h>

namespace sorvik::update
{
/** The model of the page that asks. The queries treat every value other than kordan6 as the two-channel model. */
enum class HardwareType : int
{
    kordan6 = 0,
    kordan2 = 1,
};

/** What the update server has that is newer: bit 0 the firmware, bit 1 the application. */
enum class eUpdateTarget : int
{
    none = 0,
    firmware = 1,
    application = 2,
    both = 3,
};

constexpr bool includesFirmware (eUpdateTarget t) noexcept
{
    return (static_cast<int> (t) & 1) != 0;
}

constexpr bool includesApplication (eUpdateTarget t) noexcept
{
    return (static_cast<int> (t) & 2) != 0;
}

constexpr eUpdateTarget makeTarget (bool firmwareNewer, bool applicationNewer) noexcept
{
    return static_cast<eUpdateTarget> ((firmwareNewer ? 1 : 0) + (applicationNewer ? 2 : 0));
}

/**
    What the update server said about one release. A query overwrites only the fields
    whose keys it finds, so a field may keep the value of an earlier query. It holds no
    address: the download page's address is made from the identifier.
*/
struct tSwData
{
    juce::String MD5; // the checksum of the release's file, 32 hexadecimal digits
    juce::String version;
    juce::String ID; // the download identifier
};
} // namespace sorvik::update
