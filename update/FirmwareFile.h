#pragma once

#include "device/DeviceTypes.h"
#include "device/usb/UsbDescriptors.h"
#include "userdata/NativePath.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvik::update
{
/**
    A firmware file: the image followed by the 16-byte file suffix of USB DFU 1.1
    (bcdDevice, idProduct, idVendor, bcdDFU, the signature "UFD", bLength and the CRC
    of everything before the CRC). The file is read whole, at most sizeLimit bytes;
    every way in which it can be wrong has its own reason, and none of them lets a
    byte of it reach the interface.
*/
namespace firmware_file
{
    inline constexpr std::size_t suffixLength = 16;
    /** The least size that can hold an image worth installing; smaller files are refused. */
    inline constexpr std::size_t minimumSize = 80;
    /** Above the flash of either interface (a few MiB), with room to spare. */
    inline constexpr std::size_t maximumSize = 4 * 1024 * 1024;

    enum class Problem
    {
        none,
        unreadable, // missing, not a regular file (a pipe, a device, a folder), or cannot be opened
        empty,
        tooLarge,
        shortRead, // fewer bytes arrived than the file's size
        noSuffix,  // shorter than a suffix, or no DFU signature
        tooSmall,
        badCrc,
        checksumMismatch, // the file is not the one the update server described
    };

    struct Check
    {
        Problem problem = Problem::none;
        /** Filled only when problem is none; its image is the file's bytes less the suffix. */
        SRK::SorvikDeviceFWHolder holder;

        bool ok() const noexcept { return problem == Problem::none; }
        SRK::usb::FirmwareVersion version() const noexcept { return {holder.major, holder.minor, holder.patch}; }
    };

    /** Checks the bytes of a whole file and takes them over as the image. */
    Check fromBytes (std::vector<std::uint8_t> bytes);

    /**
        Reads and checks a file, opened by the bytes that name it. With expectedMd5 (the
        update server's digest) the bytes that are checked and installed must also have
        that digest.
    */
    Check read (const platform::NativePath& file, std::size_t sizeLimit = maximumSize,
                const juce::String& expectedMd5 = {});

    /** A firmware file around image, as the maker builds them. */
    std::vector<std::uint8_t> make (const std::vector<std::uint8_t>& image, std::uint16_t vendorId,
                                    std::uint16_t productId, SRK::usb::FirmwareVersion version);

    /** A short English description of a problem, for the log and for tests. */
    const char* describe (Problem p) noexcept;
} // namespace firmware_file
} // namespace sorvik::update
