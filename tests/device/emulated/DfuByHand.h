#pragma once

#include "device/usb/DfuRequests.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace testing_support
{
/** Asks for the status, then waits as long as the answer asks, as a host must. */
inline SRK::dfu::host::StatusAnswer statusAfterPoll (SRK::ControlTransfer& d, std::uint8_t interfaceNumber = 0)
{
    const auto s = SRK::dfu::host::getStatus (d, interfaceNumber);
    std::this_thread::sleep_for (s.poll);
    return s;
}

/**
    Runs a DFU 1.1 download by hand on an interface in update mode, honouring every poll
    time-out, and returns the last status. Without finish it stops after the blocks, as a
    host that went away before the zero-length block that ends the download.
*/
inline std::uint8_t downloadByHand (SRK::ControlTransfer& d, const std::vector<std::uint8_t>& image,
                                    std::size_t blockSize, bool finish = true)
{
    using namespace SRK;
    dfu::host::StatusAnswer s;
    std::uint16_t block = 0;
    for (std::size_t at = 0; at < image.size(); at += blockSize, ++block)
    {
        std::vector<std::uint8_t> chunk (image.begin() + static_cast<long> (at),
                                         image.begin() + static_cast<long> (std::min (image.size(), at + blockSize)));
        dfu::host::download (d, 0, block, chunk.data(), static_cast<std::uint16_t> (chunk.size()));
        do
            s = statusAfterPoll (d);
        while (s.state == dfu::downloadBusy || s.state == dfu::downloadSync);
        if (s.status != dfu::ok)
            return s.status;
    }
    if (! finish)
        return s.status;
    dfu::host::download (d, 0, block, nullptr, 0);
    return statusAfterPoll (d).status;
}
} // namespace testing_support
