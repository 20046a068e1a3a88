#pragma once

#include "../ControlTransfer.h"
#include "Dfu.h"

#include <chrono>
#include <cstdint>

/**
    The DFU 1.1 class requests as the host sends them, one function each, to the update
    interface of an opened device. Each is one control transfer and nothing more: what to
    send when is the caller's policy. Each throws TransferError when the transfer fails.
*/
namespace SRK::dfu::host
{
inline constexpr std::chrono::milliseconds requestTimeout{500};

/** A DFU_GETSTATUS answer. */
struct StatusAnswer
{
    std::uint8_t status = ok;
    std::uint8_t state = dfuIdle;
    /** bwPollTimeout: the least time the device needs before the next status request. */
    std::chrono::milliseconds poll{0};
};

/** DFU_DNLOAD of one block; a zero-length block ends the download. */
void download (ControlTransfer& device, std::uint8_t interfaceNumber, std::uint16_t block, std::uint8_t* data,
               std::uint16_t length);

/** DFU_GETSTATUS; an answer shorter than its six bytes is a failed transfer. */
StatusAnswer getStatus (ControlTransfer& device, std::uint8_t interfaceNumber);

/** DFU_CLRSTATUS: from dfuERROR back to dfuIDLE. */
void clearStatus (ControlTransfer& device, std::uint8_t interfaceNumber);

/** DFU_ABORT: from the idle states of a transfer back to dfuIDLE. */
void abort (ControlTransfer& device, std::uint8_t interfaceNumber);

/** The maker's own request that switches an interface running its application into update mode, or back. */
void switchMode (ControlTransfer& device, std::uint8_t interfaceNumber, bool toUpdateMode);
} // namespace SRK::dfu::host
