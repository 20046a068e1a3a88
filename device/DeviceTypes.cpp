#include "DeviceTypes.h"

#include <algorithm>
#include <cctype>

namespace SRK
{
bool SorvikDeviceID::operator== (const SorvikDeviceID& other) const
{
    if (vendorId != other.vendorId || productId != other.productId)
        return false;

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

bool SorvikDeviceConf::matches (std::uint16_t vendorId, std::uint16_t productId) const
{
    return std::any_of (ids.begin(), ids.end(),
                        [&] (const auto& id)
                        { return id.first == vendorId && (id.second == productId || id.second == anyProduct); });
}
} // namespace SRK
