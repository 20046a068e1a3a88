/*
 * Builds the matchers that fault rules are keyed on and picks the fault for one transfer. take
 * walks the rules in the order they were added and answers with the first one that matches. A rule
 * with a positive count is dropped once its count runs out.
 */
#include "Faults.h"

namespace SRK::Emulated
{
namespace
{
    bool isMemoryRequest (const SetupPacket& s)
    {
        // A class request (bits 5 and 6 of bmRequestType equal to 01) with 0x33 in the high byte
        // of wIndex counts as a memory request.
        return (s.requestType & 0x60) == 0x20 && (s.index >> 8) == 0x33;
    }
} // namespace

RequestMatch anyRequest()
{
    return [] (const SetupPacket&) { return true; };
}

RequestMatch messageRequest (std::uint16_t wValue)
{
    return [wValue] (const SetupPacket& s) { return isMemoryRequest (s) && s.value == wValue; };
}

RequestMatch messageWrite (std::uint16_t wValue)
{
    return [wValue] (const SetupPacket& s) { return isMemoryRequest (s) && ! s.isDeviceToHost() && s.value == wValue; };
}

RequestMatch requestCode (std::uint8_t bRequest)
{
    return [bRequest] (const SetupPacket& s) { return s.request == bRequest; };
}

std::optional<Reply> Faults::take (const SetupPacket& setup)
{
    std::lock_guard lock (mutex);
    for (auto it = rules.begin(); it != rules.end(); ++it)
    {
        if (! it->when (setup))
            continue;
        if (it->kind == Reply::Kind::done && ! setup.isDeviceToHost())
            continue; // a short answer concerns data the device sends

        Reply r{it->kind, it->bytes, {}};
        // A forever count (-1) is never decremented, so that rule stays. With times 2, the second
        // take erases the rule, which invalidates it; that is why r is copied out first.
        if (it->times > 0 && --it->times == 0)
            rules.erase (it);
        return r;
    }
    return std::nullopt;
}
} // namespace SRK::Emulated
