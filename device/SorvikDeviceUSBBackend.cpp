/*
 * Talks to devices on a UsbBus through one opened handle. enumerate() records the bus's admitted
 * scope and reads each matching device's serial. open() searches only that scope and picks the
 * interface by serial, then reads the active configuration to learn dfuInterface, which inDFU(),
 * dfuReset() and the audio-driver check depend on. detectEntries() and detect() list devices from
 * the bus without opening them. openedAt follows handle: open() sets both and close() clears both.
 */
#include "SorvikDeviceUSBBackend.h"

#include "Exceptions.h"
#include "usb/DfuRequests.h"
#include "usb/UsbDescriptors.h"

#include <spdlog/spdlog.h>

#include <array>

namespace SRK
{
namespace
{
    using namespace std::chrono_literals;
    constexpr std::size_t maxConfigurationLength = 1024;
    constexpr std::size_t maxSerialLength = 254;

    [[noreturn]] void fail (const char* text)
    {
        throw Exceptions::USBBackendException (text);
    }

    /** The serial number a device reports, if it has one. */
    std::optional<std::string> serialOf (UsbDeviceHandle& h, const usb::DeviceDescriptor& d)
    {
        // A string index of 0 means the device has no serial string.
        if (d.serialIndex == 0)
            return std::nullopt;
        return usb::readString (h, d.serialIndex);
    }
} // namespace

SorvikDeviceUSBBackend::SorvikDeviceUSBBackend (std::shared_ptr<UsbBus> b)
    : bus (std::move (b))
{
}

SorvikDeviceUSBBackend::~SorvikDeviceUSBBackend()
{
    handle.reset();
}

bool SorvikDeviceUSBBackend::open (const SorvikDeviceID& id)
{
    // Closing first means any failure below leaves the backend without a handle and with an empty
    // location.
    close();

    std::vector<UsbDeviceEntry> candidates;
    // When the bus has no enumerated scope there is no candidate and the open fails; a listing
    // error keeps the candidates gathered so far.
    if (const auto scope = bus->enumerated())
    {
        try
        {
            for (auto& e : bus->list())
                if (scope->matches (e.vendorId, e.productId))
                    candidates.push_back (std::move (e));
        }
        catch (const TransferError&)
        {
        }
    }

    // Every candidate tells its serial first: the id's own interface is the one with exactly
    // its serial, else the only one whose serial it begins.
    std::vector<std::unique_ptr<UsbDeviceHandle>> handles;
    std::vector<std::string> locations;
    std::vector<SorvikDeviceID> found;
    for (const auto& candidate : candidates)
    {
        auto h = bus->open (candidate);
        // A device that cannot be opened, answers with a transfer error or has no serial string is
        // skipped rather than failing the open.
        if (h == nullptr)
            continue;
        try
        {
            const auto d = usb::readDeviceDescriptor (*h);
            if (const auto serial = serialOf (*h, d))
            {
                found.push_back ({d.vendorId, d.productId, *serial});
                handles.push_back (std::move (h));
                locations.push_back (candidate.location);
            }
        }
        catch (const TransferError&)
        {
        }
    }

    const auto chosen = pairIds ({id}, found).front();
    if (! chosen)
        fail ("THESYCON: Failed to open the device.");
    handle = std::move (handles[*chosen]);
    openedAt = locations[*chosen];
    handles.clear();
    try
    {
        // The configuration is read before the driver check, because that check depends on
        // dfuInterface.
        readConfiguration();
        checkAudioDriver (found[*chosen].serial);
    }
    catch (const TransferError&)
    {
        fail ("THESYCON: Failed reading config descriptors.");
    }
    return true;
}

void SorvikDeviceUSBBackend::readConfiguration()
{
    std::uint8_t active = 0;
    // The standard GET_CONFIGURATION request returns the one-byte value of the active
    // configuration.
    if (handle->transfer ({usb::standardDeviceIn, usb::getConfigurationRequest, 0, 0, 1}, &active,
                          usb::descriptorTimeout) < 1)
        fail ("THESYCON: Failed reading config descriptors.");

    for (unsigned index = 0; index < 256; ++index)
    {
        std::array<std::uint8_t, maxConfigurationLength> config{};
        const SetupPacket header{usb::standardDeviceIn, usb::getDescriptorRequest,
                                 static_cast<std::uint16_t> (usb::configurationDescriptorType << 8 | index), 0, 9};
        // Only the 9-byte header is fetched at first: byte 5 is the configuration value, and bytes
        // 2 and 3 hold the little-endian total length.
        if (handle->transfer (header, config.data(), usb::descriptorTimeout) < 9)
            fail ("THESYCON: Failed reading config descriptors.");
        if (config[5] != active)
            continue;

        // Example: bytes 0x2E and 0x01 give a total of 302, which fits the 1024-byte buffer and is
        // then read whole.
        const std::size_t total = static_cast<std::size_t> (config[2] | config[3] << 8);
        if (total > maxConfigurationLength)
            fail ("THESYCON: Config descriptor too big.");
        if (total < 2)
            fail ("THESYCON: Failed reading config descriptors.");
        SetupPacket whole = header;
        whole.length = static_cast<std::uint16_t> (total);
        const auto n = handle->transfer (whole, config.data(), usb::descriptorTimeout);
        // Only the bytes actually returned are searched; when no update interface is found,
        // dfuInterface keeps the value it had.
        if (const auto dfu = usb::findDfuInterface (config.data(), static_cast<std::size_t> (n)))
            dfuInterface = dfu->number;
        return;
    }
    // Reached when none of the 256 possible indices carries the active configuration's value.
    fail ("THESYCON: Failed reading config descriptors.");
}

// The check runs only in APP mode, since a dfuInterface of 0 marks update mode; it only logs and
// never fails the open.
void SorvikDeviceUSBBackend::checkAudioDriver (const std::string& serial)
{
    // The kernel lets a program send class requests to an interface only while no driver
    // of its own holds it. The audio driver is never taken away: that would stop the sound card.
    if (dfuInterface != 0 && handle->kernelDriverActive (acInterface))
        spdlog::error (
            "The kernel's USB audio driver holds the audio-control interface of the device {}, so its "
            "settings can not be read or written. The driver is left bound: detaching it would stop the sound card.",
            serial);
}

bool SorvikDeviceUSBBackend::close()
{
    handle.reset();
    openedAt.clear();
    return true;
}

std::vector<SorvikDeviceID> SorvikDeviceUSBBackend::enumerate (const SorvikDeviceConf& conf)
{
    bus->setEnumerated (conf);
    std::vector<UsbDeviceEntry> entries;
    try
    {
        entries = bus->list();
    }
    catch (const TransferError&)
    {
        fail ("THESYCON: Enumeration failed.");
    }

    std::vector<SorvikDeviceID> found;
    for (const auto& e : entries)
    {
        if (! conf.matches (e.vendorId, e.productId))
            continue;
        auto h = bus->open (e);
        if (h == nullptr)
            continue;
        try
        {
            const auto d = usb::readDeviceDescriptor (*h);
            if (const auto serial = serialOf (*h, d))
                found.push_back ({d.vendorId, d.productId, *serial});
        }
        catch (const TransferError&)
        {
        }
    }
    return found;
}

std::vector<UsbDeviceEntry> SorvikDeviceUSBBackend::detectEntries (const SorvikDeviceConf& conf)
{
    std::vector<UsbDeviceEntry> found;
    try
    {
        // No device is opened here: only entries whose listing already carries a serial of at most
        // 254 characters are kept, which makes this the cheap look.
        for (auto& e : bus->list())
            if (e.serial && e.serial->size() <= maxSerialLength && conf.matches (e.vendorId, e.productId))
                found.push_back (std::move (e));
    }
    catch (const TransferError&)
    {
        // A listing error yields an empty list, as if nothing were attached.
        return {};
    }
    return found;
}

std::vector<SorvikDeviceID> SorvikDeviceUSBBackend::detect (const SorvikDeviceConf& conf)
{
    std::vector<SorvikDeviceID> found;
    for (const auto& e : detectEntries (conf))
        found.push_back ({e.vendorId, e.productId, *e.serial});
    return found;
}

std::optional<SorvikDeviceInfo> SorvikDeviceUSBBackend::deviceInfo()
{
    if (! handle)
        return std::nullopt;
    try
    {
        const auto d = usb::readDeviceDescriptor (*handle);
        const auto product = usb::readString (*handle, d.productIndex);
        const auto serial = serialOf (*handle, d);
        // A device without a product or serial string yields no information, and
        // SorvikDevice::open() then throws.
        if (! product || ! serial)
            return std::nullopt;

        const auto version = usb::versionFromRelease (d.release);
        SorvikDeviceInfo info;
        info.product = *product;
        info.serial = *serial;
        info.vendorId = d.vendorId;
        info.productId = d.productId;
        info.fwMajor = version.major;
        info.fwMinor = version.minor;
        info.fwPatch = version.patch;
        info.inDFU = inDFU();
        return info;
    }
    catch (const TransferError&)
    {
        return std::nullopt;
    }
}

bool SorvikDeviceUSBBackend::inDFU() const
{
    if (! handle)
        fail ("THESYCON: Not opened");
    // The answer depends on dfuInterface as set by the last readConfiguration(), not on a fresh
    // request.
    return dfuInterface == 0;
}

bool SorvikDeviceUSBBackend::dfuReset (bool toDfu)
{
    if (! handle)
        fail ("THESYCON: Not opened");
    // Nothing is sent when the device already runs the requested firmware; false tells the caller
    // that no switch happened.
    if (toDfu == inDFU())
        return false;

    try
    {
        dfu::host::switchMode (*handle, dfuInterface, toDfu);
    }
    catch (const TransferError&)
    {
        fail ("THESYCON: Sending reset into dfu failed.");
    }
    // After a switch the handle is closed, so the device must be opened again before further use.
    close();
    return true;
}

int SorvikDeviceUSBBackend::doFWDownload (const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                                          const std::vector<std::uint8_t>& image, std::atomic<int>& progress,
                                          bool reboot)
{
    close();
    // The download is given the bus and the id, not the handle, which close() has just released.
    return usb::downloadFirmware (*bus, id, conf, image, progress, reboot, downloadTiming);
}
} // namespace SRK
