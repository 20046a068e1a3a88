#pragma once

#include "../ControlTransfer.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace SRK::Emulated
{
/** How an emulated interface answers one control transfer. */
struct Reply
{
    enum class Kind
    {
        done,      // count bytes in the data stage
        stall,     // the request is refused
        error,     // the bus reports a transfer error
        timeout,   // no answer at all: the host gives up after its time-out
        unplugged, // the interface left the bus during the transfer
    };

    Kind kind = Kind::done;
    int count = 0;
    std::chrono::milliseconds latency{0};

    static Reply done (int n) { return {Kind::done, n, {}}; }
    static Reply stall() { return {Kind::stall, 0, {}}; }
};

/** Selects the requests a fault applies to. */
using RequestMatch = std::function<bool (const SetupPacket&)>;

RequestMatch anyRequest();
/** Memory requests (device messages) with this request value, in either direction. */
RequestMatch messageRequest (std::uint16_t wValue);
/** Writes of the message with this request value. */
RequestMatch messageWrite (std::uint16_t wValue);
/** Requests with this bRequest code. */
RequestMatch requestCode (std::uint8_t bRequest);

/**
    Faults injected into an emulated interface's answers, for tests. Each fault applies
    to the requests it matches, a number of times (forever unless said).
*/
class Faults
{
public:
    static constexpr int forever = -1;

    void stall (RequestMatch when, int times = forever) { add ({std::move (when), Reply::Kind::stall, 0, times}); }
    void error (RequestMatch when, int times = forever) { add ({std::move (when), Reply::Kind::error, 0, times}); }
    void timeout (RequestMatch when, int times = forever) { add ({std::move (when), Reply::Kind::timeout, 0, times}); }
    /** The interface is unplugged while the matching request is on the bus. */
    void unplugDuring (RequestMatch when) { add ({std::move (when), Reply::Kind::unplugged, 0, 1}); }
    /** Answers of matching device-to-host requests stop after bytes. */
    void shortAnswer (RequestMatch when, int bytes, int times = forever)
    {
        add ({std::move (when), Reply::Kind::done, bytes, times});
    }
    /** Every answer takes this long. */
    void setLatency (std::chrono::milliseconds l)
    {
        std::lock_guard lock (mutex);
        latencyValue = l;
    }
    void clear()
    {
        std::lock_guard lock (mutex);
        rules.clear();
        latencyValue = {};
    }

    /** The fault for this request, if any; a fault used up is forgotten. */
    std::optional<Reply> take (const SetupPacket& setup);
    std::chrono::milliseconds latency() const
    {
        std::lock_guard lock (mutex);
        return latencyValue;
    }

private:
    struct Rule
    {
        RequestMatch when;
        Reply::Kind kind;
        int bytes;
        int times;
    };

    void add (Rule r)
    {
        std::lock_guard lock (mutex);
        rules.push_back (std::move (r));
    }

    mutable std::mutex mutex;
    std::vector<Rule> rules;
    std::chrono::milliseconds latencyValue{0};
};
} // namespace SRK::Emulated
