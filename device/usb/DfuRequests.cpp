/*
 * Each DFU request becomes one class-interface control transfer that uses the shared
 * requestTimeout. Outgoing requests go through send, which carries no data unless a block is
 * given.
 */
#include "DfuRequests.h"

namespace SRK::dfu::host
{
namespace
{
    void send (ControlTransfer& device, std::uint8_t request, std::uint16_t value, std::uint8_t interfaceNumber,
               std::uint8_t* data = nullptr, std::uint16_t length = 0)
    {
        device.transfer ({classInterfaceOut, request, value, interfaceNumber, length}, data, requestTimeout);
    }
} // namespace

void download (ControlTransfer& device, std::uint8_t interfaceNumber, std::uint16_t block, std::uint8_t* data,
               std::uint16_t length)
{
    send (device, dfu::download, block, interfaceNumber, data, length);
}

StatusAnswer getStatus (ControlTransfer& device, std::uint8_t interfaceNumber)
{
    std::uint8_t s[6]{};
    if (device.transfer ({classInterfaceIn, dfu::getStatus, 0, interfaceNumber, 6}, s, requestTimeout) < 6)
        throw TransferError (TransferError::Kind::io, "short DFU status");
    // In the six answer bytes, byte 0 is the status, bytes 1 to 3 hold the poll time in
    // little-endian order, and byte 4 is the state. For example, 0x10, 0x27, 0x00 gives 10000 ms.
    return {s[0], s[4], std::chrono::milliseconds (s[1] | s[2] << 8 | s[3] << 16)};
}

void clearStatus (ControlTransfer& device, std::uint8_t interfaceNumber)
{
    send (device, dfu::clearStatus, 0, interfaceNumber);
}

void abort (ControlTransfer& device, std::uint8_t interfaceNumber)
{
    send (device, dfu::abort, 0, interfaceNumber);
}

void switchMode (ControlTransfer& device, std::uint8_t interfaceNumber, bool toUpdateMode)
{
    send (device, toUpdateMode ? enterUpdateMode : leaveUpdateMode, 0, interfaceNumber);
}
} // namespace SRK::dfu::host
