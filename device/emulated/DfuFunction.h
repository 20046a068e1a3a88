#pragma once

#include "../usb/Dfu.h"
#include "Faults.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace SRK::Emulated
{
/**
    The device side of a USB DFU 1.1 download, as an interface in update mode runs it:
    DNLOAD blocks in order, GETSTATUS with a poll time-out during which the device is
    busy, GETSTATE, CLRSTATUS, ABORT, and manifestation after the zero-length block.
*/
class DfuFunction
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Settings
    {
        std::uint16_t transferSize = 1024;
        std::uint8_t attributes = 0x01; // bitCanDnload; add 0x08 for bitWillDetach
        std::chrono::milliseconds blockPoll{2};
        std::chrono::milliseconds manifestPoll{20};
    };

    explicit DfuFunction (Settings s)
        : settings (s)
    {
    }

    /** One class request to the update interface. */
    Reply request (const SetupPacket& setup, std::uint8_t* data, TimePoint now);

    /** The device powers up in update mode: idle, nothing received. */
    void powerOn();

    /** bitWillDetach: the device leaves and comes back by itself where DFU asks for a USB reset. */
    bool willDetach() const noexcept { return (settings.attributes & 0x08) != 0; }

    /** True once the image has been manifested (and until the next power-on). */
    bool manifested() const noexcept { return finished; }
    /** True when manifestation completed in the last request. */
    bool takeJustManifested() noexcept { return std::exchange (justManifested, false); }
    /** True while a download has begun and not been manifested: the firmware is incomplete. */
    bool downloadIncomplete() const noexcept { return begun && ! manifested(); }

    const std::vector<std::uint8_t>& receivedImage() const noexcept { return image; }
    dfu::State currentState() const noexcept { return state; }

    Settings settings;
    /** The write of this block fails with failStatus, once. */
    std::optional<int> failAtBlock;
    /** No request is answered until the next power-on (or USB reset). */
    bool unresponsive = false;
    /** From this block on the device stays busy for good: it asks to be polled again and again. */
    std::optional<int> hangAtBlock;
    /** The device never finishes installing the image: manifestation asks to be polled again and again. */
    bool hangInManifestation = false;
    dfu::Status failStatus = dfu::errWrite;

private:
    Reply statusReply (std::uint8_t* data, std::uint16_t length, std::chrono::milliseconds poll);
    Reply fail (dfu::Status s);
    void beginDownload();
    bool busy (TimePoint now) const { return now < busyUntil; }

    dfu::State state = dfu::dfuIdle;
    dfu::Status status = dfu::ok;
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> pendingBlock;
    int blocks = 0;
    bool begun = false;
    bool finished = false;
    bool justManifested = false;
    TimePoint busyUntil{};
};
} // namespace SRK::Emulated
