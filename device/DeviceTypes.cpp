/*
 * Matches interface ids by vendor, product and serial, pairs remembered ids with those found on
 * the bus, and tests a device's vendor and product ids against a configuration.
 */
#include "DeviceTypes.h"

#include <algorithm>
#include <cctype>

namespace SRK
{
bool SorvikDeviceID::operator== (const SorvikDeviceID& other) const
{
    if (vendorId != other.vendorId || productId != other.productId || serial.empty() || other.serial.empty())
        return false;

    // Only the shorter length is compared, so "K2SN0001" equals "k2sn00011"; the vendor and
    // product ids must still match exactly.
    const auto n = std::min (serial.size(), other.serial.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto a = std::toupper (static_cast<unsigned char> (serial[i]));
        const auto b = std::toupper (static_cast<unsigned char> (other.serial[i]));
        if (a != b)
            return false;
    }
    return true;
}

bool SorvikDeviceID::sameAs (const SorvikDeviceID& other) const
{
    // Checking the length first turns the prefix rule off, so letter case is the only difference
    // left allowed.
    return serial.size() == other.serial.size() && *this == other;
}

std::vector<std::optional<std::size_t>> pairIds (const std::vector<SorvikDeviceID>& wanted,
                                                 const std::vector<SorvikDeviceID>& found)
{
    std::vector<std::optional<std::size_t>> pairs (wanted.size());
    std::vector<bool> taken (found.size(), false);
    const auto take = [&] (std::size_t w, std::size_t f)
    {
        pairs[w] = f;
        taken[f] = true;
    };

    for (std::size_t w = 0; w < wanted.size(); ++w)
        for (std::size_t f = 0; f < found.size() && ! pairs[w]; ++f)
            if (! taken[f] && wanted[w].sameAs (found[f]))
                take (w, f);

    // Each pairing can leave another wanted id with a single candidate: repeat until none does.
    for (bool paired = true; paired;)
    {
        paired = false;
        for (std::size_t w = 0; w < wanted.size(); ++w)
        {
            if (pairs[w])
                continue;
            std::optional<std::size_t> only;
            int candidates = 0;
            for (std::size_t f = 0; f < found.size(); ++f)
                if (! taken[f] && wanted[w] == found[f] && ++candidates == 1)
                    only = f;
            if (candidates == 1)
            {
                take (w, *only);
                // Another pass is needed because taking this found id may leave an earlier wanted
                // id with a single candidate. Every pass that pairs takes at least one found id,
                // so the loop ends.
                paired = true;
            }
        }
    }
    return pairs;
}

bool SorvikDeviceConf::matches (std::uint16_t vendorId, std::uint16_t productId) const
{
    // Only the product may be a wildcard; the vendor id must match exactly.
    return std::any_of (ids.begin(), ids.end(),
                        [&] (const auto& id)
                        { return id.first == vendorId && (id.second == productId || id.second == anyProduct); });
}

std::string SorvikDeviceInfo::firmwareVersion() const
{
    return std::to_string (fwMajor) + "." + std::to_string (fwMinor) + "." + std::to_string (fwPatch);
}
} // namespace SRK
