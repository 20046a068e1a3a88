#pragma once

#include "../ControlTransfer.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** The standard USB requests and descriptors the program reads, and their layouts. */
namespace SRK::usb
{
inline constexpr std::uint8_t standardDeviceIn = 0x80;
inline constexpr std::uint8_t getStatusRequest = 0x00;
inline constexpr std::uint8_t getDescriptorRequest = 0x06;
inline constexpr std::uint8_t getConfigurationRequest = 0x08;
inline constexpr std::uint8_t setConfigurationRequest = 0x09;

inline constexpr std::uint8_t deviceDescriptorType = 1;
inline constexpr std::uint8_t configurationDescriptorType = 2;
inline constexpr std::uint8_t stringDescriptorType = 3;
inline constexpr std::uint8_t interfaceDescriptorType = 4;
inline constexpr std::uint8_t dfuFunctionalDescriptorType = 0x21;

inline constexpr std::uint8_t dfuInterfaceClass = 0xFE;
inline constexpr std::uint8_t dfuInterfaceSubclass = 1;

inline constexpr std::uint16_t englishUS = 0x0409;
inline constexpr std::chrono::milliseconds descriptorTimeout{1000};

/** The fields of a device descriptor that the program uses. */
struct DeviceDescriptor
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t release = 0; // bcdDevice
    std::uint8_t manufacturerIndex = 0;
    std::uint8_t productIndex = 0;
    std::uint8_t serialIndex = 0;
    std::uint8_t configurations = 0;
};

/** An interface of class 0xFE, subclass 1 (device firmware upgrade) and its functional descriptor. */
struct DfuInterface
{
    std::uint8_t number = 0;
    std::uint8_t attributes = 0; // bmAttributes of the functional descriptor; 0 when it has none
    std::uint16_t detachTimeout = 0;
    std::uint16_t transferSize = 0;

    bool canDownload() const noexcept { return (attributes & 0x01) != 0; }
    bool manifestationTolerant() const noexcept { return (attributes & 0x04) != 0; }
    bool willDetach() const noexcept { return (attributes & 0x08) != 0; }
};

/** Reads the device descriptor; throws TransferError. */
DeviceDescriptor readDeviceDescriptor (ControlTransfer& device);

/**
    Reads string descriptor index in US English: the low byte of each UTF-16 unit, at
    most 127 characters. Empty optional when the device does not answer with a string.
*/
std::optional<std::string> readString (ControlTransfer& device, std::uint8_t index);

/**
    Finds the update interface in a configuration descriptor. The walk stops at a
    truncated or zero-length descriptor, as a malformed descriptor must not run past its end.
*/
std::optional<DfuInterface> findDfuInterface (const std::uint8_t* config, std::size_t length);

/** The release number as the firmware version major.minor.patch that it encodes. */
struct FirmwareVersion
{
    std::uint16_t major = 0, minor = 0, patch = 0;
    bool operator== (const FirmwareVersion&) const = default;
};

FirmwareVersion versionFromRelease (std::uint16_t bcdDevice) noexcept;
std::uint16_t releaseFromVersion (FirmwareVersion v) noexcept;
} // namespace SRK::usb
