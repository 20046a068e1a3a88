/*
 * Reads standard descriptors over endpoint 0 of a ControlTransfer and decodes them: fields of the
 * device descriptor, string descriptors as narrow text, and the update interface found in a raw
 * configuration descriptor. It also converts between the release number and major.minor.patch;
 * multi-byte fields are little-endian.
 */
#include "UsbDescriptors.h"

#include "../ByteOrder.h"

#include <algorithm>
#include <array>

namespace SRK::usb
{
DeviceDescriptor readDeviceDescriptor (ControlTransfer& device)
{
    std::array<std::uint8_t, 18> d{};
    // wValue puts the descriptor type in the high byte and index 0 in the low byte; 18 is the
    // fixed size of a device descriptor.
    const SetupPacket setup{standardDeviceIn, getDescriptorRequest, deviceDescriptorType << 8, 0, 18};
    const int n = device.transfer (setup, d.data(), descriptorTimeout);
    // The offsets 8 to 17 read below are valid only for a full answer of the device type.
    if (n < 18 || d[1] != deviceDescriptorType)
        throw TransferError (TransferError::Kind::io, "short device descriptor");

    DeviceDescriptor out;
    out.vendorId = loadLE<std::uint16_t> (&d[8]);
    out.productId = loadLE<std::uint16_t> (&d[10]);
    out.release = loadLE<std::uint16_t> (&d[12]);
    out.manufacturerIndex = d[14];
    out.productIndex = d[15];
    out.serialIndex = d[16];
    out.configurations = d[17];
    return out;
}

std::optional<std::string> readString (ControlTransfer& device, std::uint8_t index)
{
    std::array<std::uint8_t, 256> buffer{};
    const SetupPacket setup{standardDeviceIn, getDescriptorRequest,
                            static_cast<std::uint16_t> (stringDescriptorType << 8 | index), englishUS, 256};
    int n = 0;
    try
    {
        n = device.transfer (setup, buffer.data(), descriptorTimeout);
    }
    catch (const TransferError&)
    {
        // A failed transfer counts as no string here, while readDeviceDescriptor throws.
        return std::nullopt;
    }
    if (n < 2)
        return std::nullopt;

    // Skips the 2-byte header and keeps one byte per UTF-16 unit: n = 12 gives 5 characters, and
    // an odd n = 13 also gives 5.
    const auto length = std::min ((n - 2) / 2, 127);
    std::string text;
    for (int i = 0; i < length; ++i)
        text.push_back (static_cast<char> (buffer[static_cast<std::size_t> (2 + 2 * i)]));
    return text;
}

std::optional<DfuInterface> findDfuInterface (const std::uint8_t* config, std::size_t length)
{
    std::size_t offset = 0;
    while (length - offset >= 2)
    {
        const auto* d = config + offset;
        const auto size = d[0];
        // A zero bLength would never advance the offset, so the walk ends there.
        if (size == 0)
            break;
        if (d[1] == interfaceDescriptorType)
        {
            // bInterfaceClass and bInterfaceSubclass sit at bytes 5 and 6 of a 9-byte interface
            // descriptor.
            if (length - offset < 9)
                break;
            if (d[5] == dfuInterfaceClass && d[6] == dfuInterfaceSubclass)
            {
                DfuInterface found;
                found.number = d[2];
                // The functional descriptor follows the interface descriptor.
                const auto next = offset + size;
                // When no valid functional descriptor follows, the interface is still returned
                // with attributes, timeout and transfer size left at 0.
                if (next + 7 <= length && config[next + 1] == dfuFunctionalDescriptorType && config[next] >= 7)
                {
                    found.attributes = config[next + 2];
                    found.detachTimeout = loadLE<std::uint16_t> (config + next + 3);
                    found.transferSize = loadLE<std::uint16_t> (config + next + 5);
                }
                return found;
            }
        }
        offset += size;
        if (offset >= length)
            break;
    }
    return std::nullopt;
}

FirmwareVersion versionFromRelease (std::uint16_t r) noexcept
{
    // The top two nibbles are the tens and units of major: 0x1234 gives 12.3.4.
    return {static_cast<std::uint16_t> ((r >> 12) * 10 + ((r >> 8) & 0xF)), static_cast<std::uint16_t> ((r >> 4) & 0xF),
            static_cast<std::uint16_t> (r & 0xF)};
}

std::uint16_t releaseFromVersion (FirmwareVersion v) noexcept
{
    // Major is kept modulo 100, and minor and patch keep only their low 4 bits, so a round trip
    // returns v only when major < 100 and minor, patch < 16.
    return static_cast<std::uint16_t> ((v.major / 10 % 10) << 12 | (v.major % 10) << 8 | (v.minor & 0xF) << 4 |
                                       (v.patch & 0xF));
}
} // namespace SRK::usb
