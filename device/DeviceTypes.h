#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SRK
{
/** The host buffer sizes, in samples, that the interfaces support. */
inline constexpr std::array<std::uint32_t, 7> supportedBufferSizes{32, 64, 128, 256, 512, 1024, 2048};

constexpr bool isSupportedBufferSize (long long samples) noexcept
{
    for (auto s : supportedBufferSizes)
        if (s == samples)
            return true;
    return false;
}

/** One attached interface. */
struct SorvikDeviceID
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serial;

    /**
        Equal when vendor and product ids are equal and the serials agree, letter case
        ignored, over the length of the shorter one: a prefix or an empty serial matches.
    */
    bool operator== (const SorvikDeviceID& other) const;
};

/** Which USB devices a model opens: (vendor id, product id) pairs; product 0xFFFF matches any product. */
struct SorvikDeviceConf
{
    static constexpr std::uint16_t anyProduct = 0xFFFF;

    std::vector<std::pair<std::uint16_t, std::uint16_t>> ids;

    bool matches (std::uint16_t vendorId, std::uint16_t productId) const;
};

/** What an opened interface reports. */
struct SorvikDeviceInfo
{
    std::string manufacturer;
    std::string product;
    std::string serial;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t fwMajor = 0;
    std::uint16_t fwMinor = 0;
    std::uint16_t fwPatch = 0;
    std::uint16_t apiMajor = 0;
    std::uint16_t apiMinor = 0;
    bool inDFU = false;
};

/** A firmware image for one model. */
struct SorvikDeviceFWHolder
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t patch = 0;
    std::vector<std::uint8_t> image;
};
} // namespace SRK
