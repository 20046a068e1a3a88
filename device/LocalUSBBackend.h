#pragma once

#include "ControlTransfer.h"
#include "DeviceBackend.h"

#include <chrono>

namespace SRK
{
/**
    A backend that carries each device message as one USB Audio Class memory request
    on the audio-control interface. Concrete backends supply the opened device's
    endpoint 0 and the rest of the backend interface.
*/
class LocalUSBSorvikDeviceBackend : public ISorvikDeviceBackend
{
public:
    static constexpr std::chrono::milliseconds requestTimeout{500};
    static constexpr std::uint8_t memoryEntity = 0x33;
    static constexpr std::uint8_t clockEntity = 0x29;

    int read (IMessage& message) override;
    int write (IMessage& message) override;
    int setSampleRate (std::uint32_t rate) override;
    int getSampleRate (std::uint32_t& rate) override;
    /** The interface keeps no buffer size: nothing is sent. */
    int setBufferSize (std::uint32_t size) override;
    int getBufferSize (std::uint32_t& size) override;

    virtual int ACMemGet (std::uint8_t* buffer, std::uint16_t length, std::uint16_t wValue);
    virtual int ACMemSet (const std::uint8_t* buffer, std::uint16_t length, std::uint16_t wValue);
    virtual int outCtrlRequest (std::uint8_t bRequest, std::uint16_t wValue, std::uint8_t entity,
                                const std::uint8_t* buffer, std::uint16_t length);
    virtual int inCtrlRequest (std::uint8_t bRequest, std::uint16_t wValue, std::uint8_t entity, std::uint8_t* buffer,
                               std::uint16_t length);

    /** The USB Audio Class version whose request codes the interface speaks; only 1 selects version-1 codes. */
    std::uint8_t audioClassVersion = 2;

protected:
    /** Endpoint 0 of the opened device, or nullptr while the backend is closed. */
    virtual ControlTransfer* controlEndpoint() = 0;

    /** The interface number of the audio-control interface. */
    std::uint8_t acInterface = 1;

private:
    int request (const SetupPacket& setup, std::uint8_t* data, const char* failure);
    std::uint16_t entityIndex (std::uint8_t entity) const;
};
} // namespace SRK
