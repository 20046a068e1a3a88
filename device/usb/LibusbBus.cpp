/*
 * Gives the program its USB bus on top of udev and libusb, with devices named by a "bus-address"
 * location. list() and find() read the system's device list from udev sysfs attributes, while
 * open() looks the same location up in libusb's own list and wraps the opened handle in
 * LibusbHandle, whose transfers turn libusb error codes into TransferError kinds. watch() builds a
 * LibusbWatch: libusb's hot-plug callback reaches it only through a WatchRegistry key and queues
 * raw events, which wait() turns into entries. When libusb_init fails the context stays null, so
 * open() returns null and watch() throws, but list() still works through udev.
 */
#include "LibusbBus.h"

#include "../ThreadShortage.h"

#include <libudev.h>
#include <libusb.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace SRK
{
namespace
{
    // Bus 1, address 7 gives "1-7". list() builds it from sysfs busnum/devnum and open() and
    // wait() from libusb's numbers, so both must produce the same text to match.
    std::string locationOf (unsigned bus, unsigned address)
    {
        return std::to_string (bus) + "-" + std::to_string (address);
    }

    // Sysfs values end in a newline; trailing newlines and spaces are trimmed, and an absent
    // attribute gives nullopt rather than an empty string.
    std::optional<std::string> attribute (udev_device* d, const char* name)
    {
        const char* v = udev_device_get_sysattr_value (d, name);
        if (v == nullptr)
            return std::nullopt;
        std::string s (v);
        while (! s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        return s;
    }

    /** Endpoint 0 of a device opened through libusb. */
    class LibusbHandle : public UsbDeviceHandle
    {
    public:
        explicit LibusbHandle (libusb_device_handle* h)
            : handle (h)
        {
        }
        ~LibusbHandle() override { libusb_close (handle); }

        // A non-negative result is the byte count moved. LIBUSB_ERROR_PIPE becomes stall, TIMEOUT
        // becomes timeout and NO_DEVICE becomes noDevice. Every other code becomes io, with
        // libusb's error name as the message.
        int transfer (const SetupPacket& s, std::uint8_t* data, std::chrono::milliseconds timeout) override
        {
            const int rc = libusb_control_transfer (handle, s.requestType, s.request, s.value, s.index, data, s.length,
                                                    static_cast<unsigned> (timeout.count()));
            if (rc >= 0)
                return rc;
            switch (rc)
            {
                case LIBUSB_ERROR_PIPE: throw TransferError (TransferError::Kind::stall, libusb_error_name (rc));
                case LIBUSB_ERROR_TIMEOUT: throw TransferError (TransferError::Kind::timeout, libusb_error_name (rc));
                case LIBUSB_ERROR_NO_DEVICE:
                    throw TransferError (TransferError::Kind::noDevice, libusb_error_name (rc));
                default: throw TransferError (TransferError::Kind::io, libusb_error_name (rc));
            }
        }

        void resetPort() override { libusb_reset_device (handle); }

        bool kernelDriverActive (std::uint8_t number) override
        {
            // Only a result of exactly 1 counts as active, so 0 and every negative error code give
            // false.
            return libusb_kernel_driver_active (handle, number) == 1;
        }

    private:
        libusb_device_handle* handle;
    };

    class LibusbWatch;

    /**
        Where libusb's hot-plug callbacks find their watch. libusb runs a callback on whichever
        thread handles its events (also one that waits for a transfer), and may still be running
        one after the callback was deregistered. So a callback gets a key, not the watch: it looks
        the watch up and queues its event under the registry's lock, and a watch leaves the
        registry, waiting for a callback that is running, before it is destroyed.
    */
    class WatchRegistry
    {
    public:
        /** Never destroyed: a callback may come while the program ends. */
        static WatchRegistry& instance()
        {
            static auto* registry = new WatchRegistry;
            return *registry;
        }

        // Keys start at 1 and only grow, so a removed key is never handed out again and a late
        // callback carrying it finds nothing.
        std::uintptr_t add (LibusbWatch& watch)
        {
            std::lock_guard lock (mutex);
            watches[++lastKey] = &watch;
            return lastKey;
        }

        void remove (std::uintptr_t key)
        {
            std::lock_guard lock (mutex);
            watches.erase (key);
        }

        // fn runs while the lock is held, so remove() blocks until a callback already inside
        // with() has finished queueing.
        template <typename Fn>
        void with (std::uintptr_t key, Fn&& fn)
        {
            std::lock_guard lock (mutex);
            if (const auto it = watches.find (key); it != watches.end())
                fn (*it->second);
        }

    private:
        std::mutex mutex;
        std::map<std::uintptr_t, LibusbWatch*> watches;
        std::uintptr_t lastKey = 0;
    };

    /**
        libusb's hot-plug events. Its callback only queues them; wait() runs libusb's event
        handling and turns them into entries, remembering each device's entry so that its
        departure can be reported with the serial number it arrived with.
    */
    class LibusbWatch : public HotplugWatch
    {
    public:
        LibusbWatch (LibusbBus& b, libusb_context* c)
            : bus (b)
            , context (c)
        {
            if (! libusb_has_capability (LIBUSB_CAP_HAS_HOTPLUG))
                throw TransferError (TransferError::Kind::io, "libusb has no hot-plug support here");
            const auto events = static_cast<libusb_hotplug_event> (LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                                   LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT);
            // The key is registered before the callback, because LIBUSB_HOTPLUG_ENUMERATE makes
            // libusb report devices already present during registration. If registration fails,
            // the key is removed again before throwing.
            key = WatchRegistry::instance().add (*this);
            const int rc = libusb_hotplug_register_callback (
                context, events, LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                LIBUSB_HOTPLUG_MATCH_ANY, &LibusbWatch::queue, reinterpret_cast<void*> (key), &callbackHandle);
            if (rc != LIBUSB_SUCCESS)
            {
                WatchRegistry::instance().remove (key);
                throw TransferError (TransferError::Kind::io, libusb_error_name (rc));
            }
        }

        // Deregistering first stops new callbacks, and remove() then waits out one that is
        // running. After that, nothing can append to queued, so the references it still holds are
        // released safely.
        ~LibusbWatch() override
        {
            libusb_hotplug_deregister_callback (context, callbackHandle);
            WatchRegistry::instance().remove (key);
            for (auto& q : queued)
                libusb_unref_device (q.first);
        }

        // A pending interrupt, a zero timeout or events already queued make this a non-blocking
        // poll, and a negative timeout blocks. Otherwise the timeout is split into seconds and
        // microseconds, e.g. 1500 ms gives {1, 500000}.
        std::vector<HotplugEvent> wait (std::chrono::milliseconds timeout) override
        {
            // exchange(false) consumes the interrupt, so it shortens only one wait.
            if (interrupted.exchange (false) || timeout.count() == 0 || pending() > 0)
            {
                timeval zero{0, 0};
                libusb_handle_events_timeout_completed (context, &zero, nullptr);
            }
            else if (timeout < std::chrono::milliseconds (0))
            {
                // libusb's own limit (a minute) ends a wait that nothing ended before.
                libusb_handle_events_completed (context, nullptr);
            }
            else
            {
                timeval tv{static_cast<time_t> (timeout.count() / 1000),
                           static_cast<suseconds_t> (timeout.count() % 1000 * 1000)};
                libusb_handle_events_timeout_completed (context, &tv, nullptr);
            }

            // The queue is swapped out under the lock, so the callback can keep queueing while the
            // slower udev lookups below run unlocked.
            std::vector<std::pair<libusb_device*, bool>> taken;
            {
                std::lock_guard lock (mutex);
                taken.swap (queued);
            }
            std::vector<HotplugEvent> events;
            for (auto& [device, arrived] : taken)
            {
                // The location is read before the reference taken in queue() is dropped, because
                // the device may be freed once that reference goes.
                const auto location = locationOf (libusb_get_bus_number (device), libusb_get_device_address (device));
                libusb_unref_device (device);
                if (arrived)
                {
                    // A device that arrives while the watch registers can be reported twice.
                    if (known.contains (location))
                        continue;
                    // Arrivals are resolved through the udev list. If udev does not show the
                    // location yet, or listing fails, the arrival is dropped and its later
                    // departure is dropped too, since it never entered known.
                    if (auto entry = bus.find (location))
                    {
                        known[location] = *entry;
                        events.push_back ({*entry, true});
                    }
                }
                else if (const auto it = known.find (location); it != known.end())
                {
                    // The entry stored at arrival is reported, because the device can no longer be
                    // asked for its serial.
                    events.push_back ({it->second, false});
                    known.erase (it);
                }
            }
            return events;
        }

        // The flag makes the next wait() a poll even when interrupt() comes before that wait
        // begins; libusb_interrupt_event_handler wakes a wait already blocked.
        void interrupt() override
        {
            interrupted = true;
            libusb_interrupt_event_handler (context);
        }

    private:
        // Runs on whichever thread handles libusb events. Locks are taken registry first, then the
        // watch's mutex. The added reference keeps the device valid until wait() reads it, and
        // returning 0 keeps the callback registered.
        static int LIBUSB_CALL queue (libusb_context*, libusb_device* device, libusb_hotplug_event event, void* key)
        {
            WatchRegistry::instance().with (
                reinterpret_cast<std::uintptr_t> (key),
                [&] (LibusbWatch& w)
                {
                    std::lock_guard lock (w.mutex);
                    w.queued.push_back ({libusb_ref_device (device), event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED});
                });
            return 0;
        }

        std::size_t pending()
        {
            std::lock_guard lock (mutex);
            return queued.size();
        }

        LibusbBus& bus;
        libusb_context* context;
        std::uintptr_t key = 0;
        libusb_hotplug_callback_handle callbackHandle{};
        std::mutex mutex;
        std::vector<std::pair<libusb_device*, bool>> queued;
        // Keyed by location: one entry per device reported as arrived and not yet departed.
        std::map<std::string, UsbDeviceEntry> known;
        std::atomic<bool> interrupted{false};
    };
} // namespace

// On failure the context is null. Only LIBUSB_ERROR_OTHER while no thread can be made is raised;
// any other failure is logged, and the bus carries on without libusb.
LibusbBus::LibusbBus()
{
    if (const int rc = libusb_init (&context); rc != LIBUSB_SUCCESS)
    {
        context = nullptr;
        // libusb starts a thread of its own that follows the bus, and says no more than
        // LIBUSB_ERROR_OTHER where it cannot: the program would run as if no interface were there.
        if (rc == LIBUSB_ERROR_OTHER && ! canMakeThread())
            throw threadShortage ("USB access");
        spdlog::error ("USB access is not available: {}", libusb_error_name (rc));
    }
}

LibusbBus::~LibusbBus()
{
    if (context != nullptr)
        libusb_exit (context);
}

// Only udev is used here, so listing works without a libusb context. Each call creates and
// releases its own udev and enumeration objects.
std::vector<UsbDeviceEntry> LibusbBus::list()
{
    udev* u = udev_new();
    if (u == nullptr)
        throw TransferError (TransferError::Kind::io, "no udev");
    udev_enumerate* e = udev_enumerate_new (u);
    udev_enumerate_add_match_subsystem (e, "usb");
    udev_enumerate_add_match_property (e, "DEVTYPE", "usb_device");
    const int rc = udev_enumerate_scan_devices (e);

    std::vector<UsbDeviceEntry> out;
    udev_list_entry* item = nullptr;
    udev_list_entry_foreach (item, udev_enumerate_get_list_entry (e))
    {
        udev_device* d = udev_device_new_from_syspath (u, udev_list_entry_get_name (item));
        if (d == nullptr)
            continue;
        const auto vendor = attribute (d, "idVendor");
        const auto product = attribute (d, "idProduct");
        const auto busnum = attribute (d, "busnum");
        const auto devnum = attribute (d, "devnum");
        // Devices lacking any of the four attributes are skipped. IDs are parsed as hex and bus
        // and device numbers as decimal, while a missing serial stays nullopt.
        if (vendor && product && busnum && devnum)
        {
            UsbDeviceEntry entry;
            entry.location = locationOf (static_cast<unsigned> (std::strtoul (busnum->c_str(), nullptr, 10)),
                                         static_cast<unsigned> (std::strtoul (devnum->c_str(), nullptr, 10)));
            entry.vendorId = static_cast<std::uint16_t> (std::strtoul (vendor->c_str(), nullptr, 16));
            entry.productId = static_cast<std::uint16_t> (std::strtoul (product->c_str(), nullptr, 16));
            entry.serial = attribute (d, "serial");
            out.push_back (std::move (entry));
        }
        udev_device_unref (d);
    }
    udev_enumerate_unref (e);
    udev_unref (u);
    // A failed scan is raised only after every object is released, and any entries gathered are
    // discarded.
    if (rc < 0)
        throw TransferError (TransferError::Kind::io, "the USB device list can not be read");
    return out;
}

// Any TransferError from list() is swallowed, so a failed listing looks the same as a location
// that is not present.
std::optional<UsbDeviceEntry> LibusbBus::find (const std::string& location)
{
    try
    {
        for (auto& e : list())
            if (e.location == location)
                return e;
    }
    catch (const TransferError&)
    {
    }
    return std::nullopt;
}

std::unique_ptr<UsbDeviceHandle> LibusbBus::open (const UsbDeviceEntry& device)
{
    if (context == nullptr)
        return nullptr;

    // libusb learns of a device from the same uevent as the system's list, a little later:
    // a device that has just arrived may not be in its list yet.
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        // There are up to 10 attempts, 25 ms apart, so at most 225 ms of sleeping. Only a location
        // missing from libusb's list is retried; a device that was found but would not open
        // returns null at once.
        if (attempt > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (25));

        libusb_device** all = nullptr;
        const auto n = libusb_get_device_list (context, &all);
        libusb_device* found = nullptr;
        for (ssize_t i = 0; i < n && found == nullptr; ++i)
            if (locationOf (libusb_get_bus_number (all[i]), libusb_get_device_address (all[i])) == device.location)
                found = all[i];

        libusb_device_handle* handle = nullptr;
        int rc = LIBUSB_ERROR_NOT_FOUND;
        // The device is opened before the list is freed, since freeing with unref set may drop the
        // last reference to an unopened device.
        if (found != nullptr)
            rc = libusb_open (found, &handle);
        if (all != nullptr)
            libusb_free_device_list (all, 1);

        if (rc == LIBUSB_SUCCESS)
            return std::make_unique<LibusbHandle> (handle);
        // A permission failure is logged with the location; every other failure stays silent and
        // also yields null.
        if (rc == LIBUSB_ERROR_ACCESS)
        {
            spdlog::warn ("No permission to open the USB device at {}: install the program's udev rule.",
                          device.location);
            return nullptr;
        }
        if (found != nullptr)
            return nullptr;
    }
    return nullptr;
}

std::unique_ptr<HotplugWatch> LibusbBus::watch()
{
    // Hot-plug events need the libusb context, so unlike list() this throws when initialisation
    // failed.
    if (context == nullptr)
        throw TransferError (TransferError::Kind::io, "USB access is not available");
    return std::make_unique<LibusbWatch> (*this, context);
}
} // namespace SRK
