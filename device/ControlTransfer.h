#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace SRK
{
/**
    The most data one control transfer may carry on this platform: Linux usbfs, and libusb
    over it, refuse longer control transfers whatever the device would accept.
*/
inline constexpr std::uint16_t maxControlTransferLength = 4096;

/** The setup stage of a USB control transfer. */
struct SetupPacket
{
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;

    bool isDeviceToHost() const noexcept { return (requestType & 0x80) != 0; }
    bool operator== (const SetupPacket&) const = default;
};

/** A control transfer that did not complete. */
class TransferError : public std::runtime_error
{
public:
    enum class Kind
    {
        stall,    // the device refused the request
        timeout,  // no answer in time
        noDevice, // the device is gone
        io        // anything else the bus reports
    };

    TransferError (Kind k, const std::string& what)
        : std::runtime_error (what)
        , kind (k)
    {
    }

    Kind kind;
};

/**
    Endpoint 0 of one opened USB device: the one path by which every request to an
    interface travels, whether it goes to real hardware or to an emulated interface.
*/
class ControlTransfer
{
public:
    virtual ~ControlTransfer() = default;

    /**
        Runs one control transfer. data holds setup.length bytes: they are sent for a
        host-to-device request and receive the answer for a device-to-host one.
        Returns the byte count of the data stage; throws TransferError on failure.
    */
    virtual int transfer (const SetupPacket& setup, std::uint8_t* data, std::chrono::milliseconds timeout) = 0;
};
} // namespace SRK
