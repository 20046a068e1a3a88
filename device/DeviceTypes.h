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
        ignored, over the length of the shorter one: a serial that is a prefix of the other
        matches (the Kordan 6 device keeps its serial shortened). An empty serial names no
        interface and matches nothing.
    */
    bool operator== (const SorvikDeviceID& other) const;

    /** Equal ids whose serials are also equally long: the very same serial, letter case ignored. */
    bool sameAs (const SorvikDeviceID& other) const;
};

/**
    Pairs each wanted id with one of the ids found on the bus, each found id serving at most
    one wanted id. An exact match (sameAs) comes first; the prefix rule of operator== pairs
    only where exactly one found id that is still free qualifies, so that of K2SN0001 and
    K2SN00011 each finds its own interface, and an id whose interface is gone finds none.
    The result holds, for each wanted id, the index of its found id, if any.
*/
std::vector<std::optional<std::size_t>> pairIds (const std::vector<SorvikDeviceID>& wanted,
                                                 const std::vector<SorvikDeviceID>& found);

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

    /** The firmware's version as the user reads it: "major.minor.patch", as "2.4.0". */
    std::string firmwareVersion() const;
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
