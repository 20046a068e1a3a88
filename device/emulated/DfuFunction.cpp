/*
 * Runs the device end of a DFU download as a state machine driven only by request(). Each call
 * first applies what the poll time-out let happen: a busy block is written, or manifestation moves
 * on. Then it answers the one class request. A DNLOAD stores its block as pending, the next
 * GETSTATUS makes the device busy for blockPoll, and the request after that appends the block to
 * the image. After the zero-length DNLOAD, GETSTATUS starts manifestation and sets the finished
 * and just-manifested flags the interface reads. The fault fields are checked on the way.
 */
#include "DfuFunction.h"

#include <algorithm>
#include <cstring>

namespace SRK::Emulated
{
using namespace dfu;

// Resets every piece of session state, the unresponsive flag included. It leaves failAtBlock,
// hangAtBlock and hangInManifestation in place, so a hang set once comes back after each power-on.
void DfuFunction::powerOn()
{
    unresponsive = false;
    state = dfuIdle;
    status = ok;
    image.clear();
    pendingBlock.clear();
    blocks = 0;
    begun = false;
    finished = false;
    justManifested = false;
}

// Unlike powerOn, this keeps state and status and marks the download as begun.
// downloadIncomplete() then reports it until manifestation.
void DfuFunction::beginDownload()
{
    image.clear();
    pendingBlock.clear();
    blocks = 0;
    begun = true;
    finished = false;
    justManifested = false;
}

// Every refused request goes through here. The device enters dfuERROR with status s and the host
// sees a stall. Only CLRSTATUS or a power-on brings it back.
Reply DfuFunction::fail (Status s)
{
    state = error;
    status = s;
    return Reply::stall();
}

// Builds the six-byte GETSTATUS answer: status, the poll time-out as a 24-bit little-endian count
// of milliseconds, the state, and a zero string index. A 2 ms poll gives 02 00 00. The copy is cut
// to the host's length.
Reply DfuFunction::statusReply (std::uint8_t* data, std::uint16_t length, std::chrono::milliseconds poll)
{
    const auto ms = static_cast<std::uint32_t> (poll.count());
    const std::uint8_t answer[6] = {status,
                                    static_cast<std::uint8_t> (ms),
                                    static_cast<std::uint8_t> (ms >> 8),
                                    static_cast<std::uint8_t> (ms >> 16),
                                    state,
                                    0};
    const auto n = std::min<std::size_t> (6, length);
    std::memcpy (data, answer, n);
    return Reply::done (static_cast<int> (n));
}

Reply DfuFunction::request (const SetupPacket& setup, std::uint8_t* data, TimePoint now)
{
    // An unresponsive device answers nothing, not even a stall, until powerOn clears the flag.
    if (unresponsive)
        return {Reply::Kind::timeout, 0, {}};
    // While busy the device does not listen; a host that ignores bwPollTimeout is refused.
    if ((state == downloadBusy || state == manifest) && busy (now))
        return fail (errStalledPacket);

    // From hangAtBlock on, each GETSTATUS after the time-out restarts the busy period, so the
    // pending block is never written. With hangAtBlock 3, blocks 0 to 2 go in and block 3 stays
    // pending.
    if (state == downloadBusy && hangAtBlock && *hangAtBlock <= blocks && setup.request == getStatus)
    {
        busyUntil = now + settings.blockPoll;
        return statusReply (data, setup.length, settings.blockPoll);
    }
    // Manifestation hangs the same way: each GETSTATUS keeps the device in dfuMANIFEST with a
    // fresh manifestPoll.
    if (state == manifest && hangInManifestation && setup.request == getStatus)
    {
        busyUntil = now + settings.manifestPoll;
        return statusReply (data, setup.length, settings.manifestPoll);
    }
    // Reached only once the busy time-out has passed (checked above). Any request, not just
    // GETSTATUS, then completes the write and advances the count.
    if (state == downloadBusy)
    {
        // The block has been written while the host waited.
        image.insert (image.end(), pendingBlock.begin(), pendingBlock.end());
        pendingBlock.clear();
        ++blocks;
        state = downloadSync;
    }
    // Bit 0x04 of the attributes (bitManifestationTolerant in DFU 1.1) returns the device to
    // manifestSync to be polled. Without it the device waits for a reset.
    if (state == manifest)
        state = (settings.attributes & 0x04) != 0 ? manifestSync : manifestWaitReset;
    const bool in = setup.isDeviceToHost();
    if (state == manifestWaitReset && ! (in && (setup.request == getStatus || setup.request == getState)))
        return Reply::stall(); // it tells its state; only a reset (or the device's own detach) leaves it

    switch (setup.request)
    {
        case getStatus:
        {
            // An OUT GETSTATUS stalls without entering dfuERROR.
            if (! in)
                return Reply::stall();
            // With a block pending, the block either fails here or goes busy for blockPoll. With
            // nothing pending, the sync moves on to downloadIdle.
            if (state == downloadSync)
            {
                if (! pendingBlock.empty())
                {
                    // This fires once: resetting failAtBlock lets a retried download pass the same
                    // block. The reply carries error and failStatus with no poll time-out.
                    if (failAtBlock && *failAtBlock == blocks)
                    {
                        failAtBlock.reset();
                        state = error;
                        status = failStatus;
                        return statusReply (data, setup.length, {});
                    }
                    state = downloadBusy;
                    busyUntil = now + settings.blockPoll;
                    return statusReply (data, setup.length, settings.blockPoll);
                }
                state = downloadIdle;
            }
            else if (state == manifestSync)
            {
                if (hangInManifestation)
                {
                    state = manifest;
                    busyUntil = now + settings.manifestPoll;
                    return statusReply (data, setup.length, settings.manifestPoll);
                }
                // finished tells the first GETSTATUS in manifestSync, which starts installing,
                // from the one after a tolerant manifestation, which returns to dfuIdle.
                if (! finished)
                {
                    // The image is complete: the device installs it during the poll time-out.
                    state = manifest;
                    finished = true;
                    justManifested = true;
                    busyUntil = now + settings.manifestPoll;
                    return statusReply (data, setup.length, settings.manifestPoll);
                }
                state = dfuIdle;
            }
            return statusReply (data, setup.length, {});
        }
        case getState:
        {
            // The buffer needs room for the one state byte.
            if (! in || setup.length < 1)
                return Reply::stall();
            data[0] = state;
            return Reply::done (1);
        }
        // CLRSTATUS is valid only in dfuERROR; anywhere else it is itself an error.
        case clearStatus:
            if (state != error)
                return fail (errStalledPacket);
            state = dfuIdle;
            status = ok;
            return Reply::done (0);
        // Allowed only in the idle states. It drops the image and the block count but not begun,
        // so downloadIncomplete() stays true after an aborted download.
        case abort:
            if (state != dfuIdle && state != downloadIdle && state != uploadIdle)
                return fail (errStalledPacket);
            state = dfuIdle;
            image.clear();
            blocks = 0;
            return Reply::done (0);
        case download:
        {
            if (in || (state != dfuIdle && state != downloadIdle))
                return fail (errStalledPacket);
            // The zero-length DNLOAD ends the download, but only after at least one block
            // (downloadIdle). From dfuIdle it is refused.
            if (setup.length == 0)
            {
                if (state != downloadIdle)
                    return fail (errStalledPacket);
                state = manifestSync;
                return Reply::done (0);
            }
            if (setup.length > settings.transferSize)
                return fail (errStalledPacket);
            // From dfuIDLE a block begins a new download, whatever an earlier one left behind.
            if (state == dfuIdle)
                beginDownload();
            // wValue must equal the number of blocks already written, so blocks go in order from
            // 0. The count is compared modulo 65536, so block 65536 arrives as 0.
            if (setup.value != static_cast<std::uint16_t> (blocks))
                return fail (errAddress);
            // The block is kept, not yet written. It enters the image only after the host has
            // polled through the busy time-out.
            pendingBlock.assign (data, data + setup.length);
            state = downloadSync;
            return Reply::done (setup.length);
        }
        default: return fail (errStalledPacket);
    }
}
} // namespace SRK::Emulated
