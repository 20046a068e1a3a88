/*
 * Talks to an interface through class-specific control requests on the endpoint from
 * controlEndpoint(). Messages travel as memory get and set requests addressed to memoryEntity, and
 * the sample rate travels as a sampling-frequency control. audioClassVersion decides the form of
 * each request. Every transfer passes through request(), which turns a missing endpoint or any
 * TransferError into USBBackendException.
 */
#include "LocalUSBBackend.h"

#include "Exceptions.h"

#include <array>

namespace SRK
{
namespace
{
    constexpr std::uint8_t classInterfaceIn = 0xA1;
    constexpr std::uint8_t classInterfaceOut = 0x21;
    constexpr std::uint8_t classEndpointIn = 0xA2;
    constexpr std::uint8_t classEndpointOut = 0x22;

    constexpr std::uint8_t uac1GetMem = 0x85;
    constexpr std::uint8_t uac1SetMem = 0x05;
    constexpr std::uint8_t uac2Mem = 0x03;
    constexpr std::uint8_t uac1SetCur = 0x01;
    constexpr std::uint8_t uac1GetCur = 0x81;
    constexpr std::uint8_t uac2Cur = 0x01;

    constexpr std::uint16_t samplingFrequencyControl = 0x0100;
    constexpr std::uint16_t streamingEndpoint = 0x0001;
} // namespace

int LocalUSBSorvikDeviceBackend::read (IMessage& message)
{
    auto* buffer = message.data();
    const auto length = message.size();
    // The wValue is built from the message's API major version and its id.
    const auto wValue = requestValue (message.apiMajorVersion(), message.messageId());
    const int n = ACMemGet (buffer, length, wValue);
    // A transfer that returned no bytes skips deserialize; the byte count is returned either way.
    if (n >= 1)
        message.deserialize();
    return n;
}

int LocalUSBSorvikDeviceBackend::write (IMessage& message)
{
    // Serializes first so that the buffer holds the message's bytes before they are sent.
    message.serialize();
    const auto wValue = requestValue (message.apiMajorVersion(), message.messageId());
    return ACMemSet (message.data(), message.size(), wValue);
}

int LocalUSBSorvikDeviceBackend::ACMemGet (std::uint8_t* buffer, std::uint16_t length, std::uint16_t wValue)
{
    // Audio class version 1 uses separate get and set request codes. Otherwise one code serves
    // both, and the request type gives the direction.
    const SetupPacket setup{classInterfaceIn, audioClassVersion == 1 ? uac1GetMem : uac2Mem, wValue,
                            entityIndex (memoryEntity), length};
    return request (setup, buffer, "THESYCON: MEM GET failed.");
}

int LocalUSBSorvikDeviceBackend::ACMemSet (const std::uint8_t* buffer, std::uint16_t length, std::uint16_t wValue)
{
    const SetupPacket setup{classInterfaceOut, audioClassVersion == 1 ? uac1SetMem : uac2Mem, wValue,
                            entityIndex (memoryEntity), length};
    // The cast only satisfies request's signature: under ControlTransfer's contract, the bytes of
    // a host-to-device request are sent.
    return request (setup, const_cast<std::uint8_t*> (buffer), "THESYCON: MEM SET failed.");
}

int LocalUSBSorvikDeviceBackend::outCtrlRequest (std::uint8_t bRequest, std::uint16_t wValue, std::uint8_t entity,
                                                 const std::uint8_t* buffer, std::uint16_t length)
{
    const SetupPacket setup{classInterfaceOut, bRequest, wValue, entityIndex (entity), length};
    return request (setup, const_cast<std::uint8_t*> (buffer), "THESYCON: OUT CTRL failed.");
}

int LocalUSBSorvikDeviceBackend::inCtrlRequest (std::uint8_t bRequest, std::uint16_t wValue, std::uint8_t entity,
                                                std::uint8_t* buffer, std::uint16_t length)
{
    const SetupPacket setup{classInterfaceIn, bRequest, wValue, entityIndex (entity), length};
    return request (setup, buffer, "THESYCON: IN CTRL failed.");
}

int LocalUSBSorvikDeviceBackend::setSampleRate (std::uint32_t rate)
{
    if (audioClassVersion == 1)
    {
        // Audio class 1 takes the rate as three little-endian bytes sent to the streaming
        // endpoint: 48000 (0x00BB80) goes as 0x80, 0xBB, 0x00.
        std::array<std::uint8_t, 3> bytes{static_cast<std::uint8_t> (rate), static_cast<std::uint8_t> (rate >> 8),
                                          static_cast<std::uint8_t> (rate >> 16)};
        const SetupPacket setup{classEndpointOut, uac1SetCur, samplingFrequencyControl, streamingEndpoint, 3};
        return request (setup, bytes.data(), "THESYCON: IN endpoint CTRL failed.");
    }

    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t> (rate), static_cast<std::uint8_t> (rate >> 8),
                                            static_cast<std::uint8_t> (rate >> 16),
                                            static_cast<std::uint8_t> (rate >> 24)};
    // Otherwise the rate goes as four little-endian bytes to the clock entity, through an
    // interface request.
    return outCtrlRequest (uac2Cur, samplingFrequencyControl, clockEntity, bytes.data(), 4);
}

int LocalUSBSorvikDeviceBackend::getSampleRate (std::uint32_t& rate)
{
    // Zeroed so that a three-byte answer leaves the top byte at 0, and a short answer leaves zeros
    // in the bytes not received.
    std::array<std::uint8_t, 4> bytes{};
    int n = 0;
    if (audioClassVersion == 1)
    {
        const SetupPacket setup{classEndpointIn, uac1GetCur, samplingFrequencyControl, streamingEndpoint, 3};
        n = request (setup, bytes.data(), "THESYCON: IN endpoint CTRL failed.");
    }
    else
    {
        n = inCtrlRequest (uac2Cur, samplingFrequencyControl, clockEntity, bytes.data(), 4);
    }
    rate = static_cast<std::uint32_t> (bytes[0]) | static_cast<std::uint32_t> (bytes[1]) << 8 |
           static_cast<std::uint32_t> (bytes[2]) << 16 | static_cast<std::uint32_t> (bytes[3]) << 24;
    return n;
}

int LocalUSBSorvikDeviceBackend::setBufferSize (std::uint32_t)
{
    return 0;
}

int LocalUSBSorvikDeviceBackend::getBufferSize (std::uint32_t& size)
{
    size = 0;
    return 0;
}

int LocalUSBSorvikDeviceBackend::request (const SetupPacket& setup, std::uint8_t* data, const char* failure)
{
    auto* endpoint = controlEndpoint();
    // A missing endpoint fails the same way a failed transfer does.
    if (endpoint == nullptr)
        throw Exceptions::USBBackendException (failure);

    try
    {
        return endpoint->transfer (setup, data, requestTimeout);
    }
    catch (const TransferError&)
    {
        // Every TransferError kind becomes the same exception, carrying the caller's failure text,
        // so the kind is lost; other exceptions pass through unchanged.
        throw Exceptions::USBBackendException (failure);
    }
}

std::uint16_t LocalUSBSorvikDeviceBackend::entityIndex (std::uint8_t entity) const
{
    // The entity goes in the high byte and acInterface in the low byte: entity 5 with acInterface
    // 0 gives 0x0500.
    return static_cast<std::uint16_t> (entity << 8 | acInterface);
}
} // namespace SRK
