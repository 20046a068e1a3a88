/*
 * Puts emulated interfaces behind the UsbBus interface. Each plugged-in interface has a Slot
 * holding the attachment last seen and a location string. Interfaces report leaving and arriving
 * through the Socket callbacks, which publish hot-plug events to every open Watch. Listing and
 * opening ask each interface for its current attachment rather than trusting the events, and give
 * each new attachment a fresh location. A handle opened on one attachment therefore stops working
 * once the interface re-enumerates. The bus mutex guards slots, watches and the address counter;
 * each Watch has its own mutex for its queue.
 */
#include "EmulatedBus.h"

#include "Kordan2Interface.h"
#include "Kordan6Interface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

namespace SRK::Emulated
{
namespace
{
    /** Endpoint 0 of an emulated interface as one attachment of it. */
    class Handle : public UsbDeviceHandle
    {
    public:
        // The instant-timeouts flag is shared with the bus, so setInstantTimeouts also reaches
        // handles already open.
        Handle (std::shared_ptr<EmulatedInterface> i, std::uint64_t a, std::shared_ptr<const std::atomic<bool>> instant)
            : iface (std::move (i))
            , attachment (a)
            , instantTimeouts (std::move (instant))
        {
        }

        // Turns the interface's Reply into the host-side result: a byte count, or a TransferError
        // of the matching kind.
        int transfer (const SetupPacket& setup, std::uint8_t* data, std::chrono::milliseconds timeout) override
        {
            // The host's USB stack refuses what the system's would refuse.
            if (setup.length > maxControlTransferLength)
                throw TransferError (TransferError::Kind::io, "control transfer too long for the platform");
            // The interface acts on the request before its latency is slept out, and the sleep is
            // cut at the time-out. A done reply whose latency reaches the time-out is reported as
            // a time-out, although its effect has already happened.
            const auto reply = iface->transfer (setup, data, attachment);
            if (reply.latency.count() > 0)
                std::this_thread::sleep_for (std::min (reply.latency, timeout));
            switch (reply.kind)
            {
                case Reply::Kind::done:
                    if (reply.latency >= timeout)
                        throw TransferError (TransferError::Kind::timeout, "the interface answered too late");
                    return reply.count;
                case Reply::Kind::stall: throw TransferError (TransferError::Kind::stall, "the interface stalled");
                case Reply::Kind::error: throw TransferError (TransferError::Kind::io, "transfer error");
                case Reply::Kind::timeout:
                    // A silent interface costs the full time-out, unless the bus asks for instant
                    // time-outs.
                    if (! instantTimeouts->load())
                        std::this_thread::sleep_for (timeout);
                    throw TransferError (TransferError::Kind::timeout, "the interface did not answer");
                // unplugged leaves the switch and ends in the noDevice error below.
                case Reply::Kind::unplugged: break;
            }
            throw TransferError (TransferError::Kind::noDevice, "the interface is gone");
        }

        // The reset carries the handle's attachment, so a reset through a handle from an earlier
        // attachment does nothing.
        void resetPort() override { iface->resetPort (attachment); }
        bool kernelDriverActive (std::uint8_t number) override { return iface->kernelDriverBound (number); }

    private:
        std::shared_ptr<EmulatedInterface> iface;
        std::uint64_t attachment;
        std::shared_ptr<const std::atomic<bool>> instantTimeouts;
    };
} // namespace

// One hot-plug subscriber. It starts with an arrival for each interface already announced, then
// receives the events the bus pushes while holding its own mutex.
class EmulatedBus::Watch : public HotplugWatch
{
public:
    Watch (EmulatedBus& b, std::vector<HotplugEvent> initial)
        : bus (b)
        , events (std::move (initial))
    {
    }

    // Unregisters under the bus mutex. publish runs under that same mutex, so it never pushes to a
    // destroyed watch.
    ~Watch() override
    {
        std::lock_guard lock (bus.mutex);
        std::erase (bus.watches, this);
    }

    // A negative time-out waits without limit. Whatever wakes it (events, an interrupt or the
    // time-out), it clears the interrupt and hands over all queued events, possibly none.
    std::vector<HotplugEvent> wait (std::chrono::milliseconds timeout) override
    {
        std::unique_lock lock (mutex);
        const auto ready = [this] { return ! events.empty() || interrupted; };
        if (timeout < std::chrono::milliseconds (0))
            wake.wait (lock, ready);
        else
            wake.wait_for (lock, timeout, ready);
        interrupted = false;
        return std::exchange (events, {});
    }

    void interrupt() override
    {
        {
            std::lock_guard lock (mutex);
            interrupted = true;
        }
        wake.notify_all();
    }

    // Notifies after unlocking, so the woken waiter can take the mutex at once.
    void push (HotplugEvent e)
    {
        {
            std::lock_guard lock (mutex);
            events.push_back (std::move (e));
        }
        wake.notify_all();
    }

private:
    EmulatedBus& bus;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<HotplugEvent> events;
    bool interrupted = false;
};

// Copies the interfaces out under the lock and disconnects them after releasing it. disconnect
// joins each interface's worker, which may be inside interfaceLeft or interfaceArrived waiting for
// this mutex.
EmulatedBus::~EmulatedBus()
{
    std::vector<std::shared_ptr<EmulatedInterface>> all;
    {
        std::lock_guard lock (mutex);
        for (auto& s : slots)
            all.push_back (s.iface);
    }
    for (auto& i : all)
        i->disconnect();
}

// The slot is added before plugInto, so the arrival callback plugInto triggers finds it. The lock
// is released first because that callback takes the bus mutex.
void EmulatedBus::plugIn (std::shared_ptr<EmulatedInterface> iface)
{
    {
        std::lock_guard lock (mutex);
        slots.push_back ({iface, {}, 0, false});
    }
    iface->plugInto (*this);
}

// Unplugs before dropping the slot, so the departure published from the leave callback still finds
// an announced slot. disconnect then stops the worker and detaches the socket.
void EmulatedBus::remove (const std::shared_ptr<EmulatedInterface>& iface)
{
    iface->unplug();
    iface->disconnect();
    std::lock_guard lock (mutex);
    std::erase_if (slots, [&] (const Slot& s) { return s.iface == iface; });
}

std::vector<std::shared_ptr<EmulatedInterface>> EmulatedBus::interfaces()
{
    std::lock_guard lock (mutex);
    std::vector<std::shared_ptr<EmulatedInterface>> all;
    for (const auto& s : slots)
        all.push_back (s.iface);
    return all;
}

// Calls emulationName outside the bus mutex, on the copy interfaces() returns.
std::string EmulatedBus::emulationNames()
{
    std::string names;
    for (const auto& iface : interfaces())
        names += (names.empty() ? "" : ",") + iface->emulationName();
    return names;
}

// An empty serial is reported as no serial at all.
UsbDeviceEntry EmulatedBus::entryOf (const Slot& slot) const
{
    const auto id = slot.iface->identity();
    return {slot.location, id.vendorId, id.productId,
            id.serial.empty() ? std::nullopt : std::optional<std::string> (id.serial)};
}

// Must run under the bus mutex, as it updates the slot and nextAddress. A new attachment gets the
// next address: the first is emulated:1-1, and after one re-enumeration it becomes emulated:1-2.
// The same attachment keeps its location across calls.
bool EmulatedBus::present (Slot& slot)
{
    const auto current = slot.iface->currentAttachment();
    if (! current)
        return false;
    if (*current != slot.attachment)
    {
        slot.attachment = *current;
        slot.location = "emulated:1-" + std::to_string (nextAddress++);
    }
    return true;
}

std::vector<UsbDeviceEntry> EmulatedBus::list()
{
    std::lock_guard lock (mutex);
    std::vector<UsbDeviceEntry> out;
    for (auto& s : slots)
        if (present (s))
            out.push_back (entryOf (s));
    return out;
}

// Matches by location, so an entry listed before a re-enumeration no longer opens. Returns null
// when nothing matches.
std::unique_ptr<UsbDeviceHandle> EmulatedBus::open (const UsbDeviceEntry& device)
{
    std::lock_guard lock (mutex);
    for (auto& s : slots)
        if (present (s) && s.location == device.location)
            return std::make_unique<Handle> (s.iface, s.attachment, instantTimeouts);
    return nullptr;
}

// The snapshot and the registration happen under one lock. No arrival can be missed or reported
// twice between them.
std::unique_ptr<HotplugWatch> EmulatedBus::watch()
{
    std::lock_guard lock (mutex);
    std::vector<HotplugEvent> initial;
    for (const auto& s : slots)
        if (s.announced)
            initial.push_back ({entryOf (s), true});
    auto w = std::make_unique<Watch> (*this, std::move (initial));
    watches.push_back (w.get());
    return w;
}

// Runs with the bus mutex held by its callers; each push takes only the watch's own mutex.
void EmulatedBus::publish (const UsbDeviceEntry& entry, bool arrived)
{
    for (auto* w : watches)
        w->push ({entry, arrived});
}

// Only an announced slot publishes a departure, so a second leave, or a leave with no published
// arrival, stays silent.
void EmulatedBus::interfaceLeft (EmulatedInterface& iface)
{
    std::lock_guard lock (mutex);
    for (auto& s : slots)
        if (s.iface.get() == &iface && s.announced)
        {
            s.announced = false;
            publish (entryOf (s), false);
        }
}

void EmulatedBus::interfaceArrived (EmulatedInterface& iface)
{
    std::lock_guard lock (mutex);
    for (auto& s : slots)
        if (s.iface.get() == &iface && present (s)) // not when it has left again already
        {
            s.announced = true;
            publish (entryOf (s), true);
        }
}

namespace
{
    /** "1.0.6" as a firmware version; nothing for anything else. */
    std::optional<usb::FirmwareVersion> parseFirmwareVersion (const std::string& text)
    {
        // sscanf must fill exactly three fields. Any trailing character fills the fourth and the
        // text is rejected: 1.0.6 passes, 1.0.6x and 1.0 do not. Each field reads at most three
        // digits. A major above 99, or a minor or patch above 15, is refused.
        unsigned major = 0, minor = 0, patch = 0;
        char tail = 0;
        if (std::sscanf (text.c_str(), "%3u.%3u.%3u%c", &major, &minor, &patch, &tail) != 3 || major > 99 ||
            minor > 15 || patch > 15)
            return std::nullopt;
        return usb::FirmwareVersion{static_cast<std::uint16_t> (major), static_cast<std::uint16_t> (minor),
                                    static_cast<std::uint16_t> (patch)};
    }
} // namespace

// Cuts each comma-separated name from the end inward: the @version, then -update, then
// -flash-stalls, then any outcome suffix, leaving the model. Serial numbers count per model in
// list order, so the same list always yields the same serials.
std::vector<std::shared_ptr<EmulatedInterface>> EmulatedBus::makeInterfaces (const std::string& names,
                                                                             std::vector<std::string>& unknown)
{
    std::vector<std::shared_ptr<EmulatedInterface>> out;
    int k2 = 0, k6 = 0;
    std::stringstream in (names);
    std::string name;
    while (std::getline (in, name, ','))
    {
        // Spaces anywhere are dropped and letters lowered, so " Kordan2-Update" reads as
        // kordan2-update.
        std::erase_if (name, [] (char c) { return c == ' '; });
        std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c) { return std::tolower (c); });
        // "model", "model-update", and either with "@major.minor.patch" for the firmware it runs;
        // a Kordan 2 or 6 may also name how its measurements end ("kordan2-too-loud", "kordan6-no-signal"),
        // and then that its flash stalls ("kordan6-no-signal-flash-stalls-update").
        const auto at = name.find ('@');
        const auto firmware = at == std::string::npos ? std::optional<usb::FirmwareVersion>{}
                                                      : parseFirmwareVersion (name.substr (at + 1));
        const auto base = name.substr (0, at);
        // -update is seven characters, the length cut just below.
        const bool update = base.ends_with ("-update");
        auto model = update ? base.substr (0, base.size() - 7) : base;
        constexpr std::string_view stalling = "-flash-stalls";
        const bool stalls = model.ends_with (stalling);
        if (stalls)
            model.resize (model.size() - stalling.size());
        auto outcome = Kordan2Interface::MeasurementOutcome::succeed;
        // Each suffix is tried in table order against a name that shrinks as suffixes are cut.
        // Several can be removed, and the last one to match sets the outcome. Only names starting
        // with kordan2 are affected.
        for (const auto& [suffix, o] : Kordan2Interface::outcomeSuffixes)
            if (model.starts_with ("kordan2") && model.ends_with (suffix))
            {
                model.resize (model.size() - std::strlen (suffix));
                outcome = o;
            }
        using Calibration = Kordan6Interface::CalibrationOutcome;
        auto calibration = Calibration::succeed;
        for (const auto& [suffix, c] : Kordan6Interface::outcomeSuffixes)
            if (model.starts_with ("kordan6") && model.ends_with (suffix))
            {
                model.resize (model.size() - std::strlen (suffix));
                calibration = c;
            }
        char number[16];
        // A name with @ whose version does not parse is unknown whatever its model. Empty names,
        // as from a trailing comma, are skipped without being reported.
        if (at != std::string::npos && ! firmware)
            unknown.push_back (name);
        else if (model == "kordan2")
        {
            // %04d pads to four digits: the third Kordan 2 gets K2SN0003.
            std::snprintf (number, sizeof number, "%04d", ++k2);
            Kordan2Interface::Options o;
            o.serial = std::string ("K2SN") + number;
            o.updateMode = update;
            o.measurementOutcome = outcome;
            // Without a version, the default firmware in Options stands.
            o.firmware = firmware.value_or (o.firmware);
            out.push_back (std::make_shared<Kordan2Interface> (o));
            if (stalls)
                out.back()->stallFlash();
        }
        else if (model == "kordan6")
        {
            std::snprintf (number, sizeof number, "%04d", ++k6);
            Kordan6Interface::Options o;
            o.serialBase = std::string ("K6SN") + number;
            o.updateMode = update;
            o.calibrationOutcome = calibration;
            o.firmware = firmware.value_or (o.firmware);
            out.push_back (std::make_shared<Kordan6Interface> (o));
            if (stalls)
                out.back()->stallFlash();
        }
        else if (! name.empty())
            unknown.push_back (name);
    }
    // A firmware update takes seconds, as on the hardware, whose flash writes about this
    // fast: the update windows' bars follow the blocks as they go in.
    constexpr int flashBytesPerSecond = 24 * 1024;
    // With the default transferSize of 1024, setWriteRate gives each block a poll of
    // 1024*1000/24576 = 41 ms.
    for (auto& i : out)
        i->setWriteRate (flashBytesPerSecond);
    return out;
}
} // namespace SRK::Emulated
