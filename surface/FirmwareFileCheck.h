#pragma once

#include "device/DeviceTypes.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace SRK
{
class SorvikDevice;
}

namespace sorvik::component
{
/**
    A firmware file as the interfaces take it: the image followed by the 16-byte file
    suffix of USB DFU 1.1 (bcdDevice, idProduct, idVendor, bcdDFU, the signature "UFD",
    bLength, and a CRC-32 of everything before the CRC, without final inversion).
*/
namespace dfufile
{
    inline constexpr std::size_t suffixLength = 16;
    /** The smallest file taken: a suffix and 64 bytes of image. */
    inline constexpr std::size_t minimumSize = 80;
    /** Bigger than any interface's flash: a larger file is not a firmware file. */
    inline constexpr std::int64_t maximumSize = 8 * 1024 * 1024;

    /** The suffix CRC of the bytes: register 0xFFFFFFFF, reflected polynomial 0xEDB88320, no final inversion. */
    std::uint32_t crc (const std::uint8_t* bytes, std::size_t count) noexcept;

    /** The firmware record of a file's bytes, or nothing when they are not a firmware file. */
    std::optional<SRK::SorvikDeviceFWHolder> parse (std::vector<std::uint8_t> bytes);

    /** A firmware file of the image for the product and version (the emulated interfaces take these). */
    std::vector<std::uint8_t> make (const std::vector<std::uint8_t>& image, std::uint16_t vendorId,
                                    std::uint16_t productId, std::uint16_t major, std::uint16_t minor,
                                    std::uint16_t patch);
} // namespace dfufile

/** Why a chosen firmware file is not installed. */
enum class FirmwareFileProblem
{
    none,
    nothingChosen,
    empty,
    unreadable,
    notFirmware,      // no DFU suffix, a wrong CRC, too short or too long
    notForThisDevice, // made for another product
};

struct FirmwareFileCheck
{
    FirmwareFileProblem problem = FirmwareFileProblem::none;
    SRK::SorvikDeviceFWHolder firmware; // filled when there is no problem

    bool ok() const noexcept { return problem == FirmwareFileProblem::none; }
};

/**
    Reads and checks a chosen firmware file for the device, before anything is stopped
    or sent: it reads the file (at most dfufile::maximumSize bytes), checks its suffix
    and CRC, and asks the device whether the firmware is meant for it. Touches no USB.
*/
FirmwareFileCheck checkFirmwareFile (const juce::File& file, SRK::SorvikDevice& device);

/** The message that tells the user what is wrong with the file (translated); empty for none. */
juce::String describe (FirmwareFileProblem problem);
} // namespace sorvik::component
