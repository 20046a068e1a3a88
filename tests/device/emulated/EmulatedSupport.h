#pragma once

#include "device/DeviceConfigurations.h"
#include "device/LocalUSBBackend.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"
#include "device/usb/UsbDescriptors.h"
#include "helpers/Patience.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace testing_support
{
/** Waits for a condition that another thread makes true, for as long as the limit allows. */
inline bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds limit = sorvik::test::patience)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}

/** An emulated Kordan 2 that re-enumerates within a few milliseconds. */
inline std::shared_ptr<SRK::Emulated::Kordan2Interface> makeKordan2 (const std::string& serial = "K2SN0001",
                                                                     bool updateMode = false,
                                                                     SRK::usb::FirmwareVersion firmware = {1, 12, 0})
{
    SRK::Emulated::Kordan2Interface::Options o;
    o.serial = serial;
    o.updateMode = updateMode;
    o.firmware = firmware;
    auto i = std::make_shared<SRK::Emulated::Kordan2Interface> (o);
    i->timing = {std::chrono::milliseconds (5), std::chrono::milliseconds (50)};
    return i;
}

/** An emulated Kordan 6 of the options that re-enumerates within a few milliseconds. */
inline std::shared_ptr<SRK::Emulated::Kordan6Interface> makeKordan6 (const SRK::Emulated::Kordan6Interface::Options& o)
{
    auto i = std::make_shared<SRK::Emulated::Kordan6Interface> (o);
    i->timing = {std::chrono::milliseconds (5), std::chrono::milliseconds (50)};
    return i;
}

/** An emulated Kordan 6 that re-enumerates within a few milliseconds. */
inline std::shared_ptr<SRK::Emulated::Kordan6Interface> makeKordan6 (const std::string& serialBase = "K6SN0001",
                                                                     bool updateMode = false)
{
    SRK::Emulated::Kordan6Interface::Options o;
    o.serialBase = serialBase;
    o.updateMode = updateMode;
    return makeKordan6 (o);
}

/**
    An emulated Kordan 6 alone on a bus of its own, and its device object opened as a page
    gets it; allowDfu as the main component opens it, so that one in update mode opens too.
*/
struct OpenedKordan6
{
    explicit OpenedKordan6 (
        std::shared_ptr<SRK::Emulated::Kordan6Interface> i = std::make_shared<SRK::Emulated::Kordan6Interface>(),
        bool allowDfu = false)
        : iface (std::move (i))
    {
        bus->plugIn (iface);
        SRK::SorvikDeviceUSBBackend (bus).enumerate (SRK::Kordan6::defaultConf);
        const auto id = iface->identity();
        device = std::make_unique<SRK::Kordan6::Kordan6Device> (
            SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, SRK::Kordan6::defaultConf,
            std::make_unique<SRK::SorvikDeviceUSBBackend> (bus));
        device->open (allowDfu);
    }

    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    std::shared_ptr<SRK::Emulated::Kordan6Interface> iface;
    std::unique_ptr<SRK::Kordan6::Kordan6Device> device;
};

/** The backend on a bus, with the pauses of a firmware download cut short. */
inline std::unique_ptr<SRK::SorvikDeviceUSBBackend> quickBackend (std::shared_ptr<SRK::UsbBus> bus)
{
    auto b = std::make_unique<SRK::SorvikDeviceUSBBackend> (std::move (bus));
    b->downloadTiming = {std::chrono::milliseconds (5), std::chrono::milliseconds (0), std::chrono::milliseconds (20),
                         std::chrono::milliseconds (3000)};
    return b;
}

/** The text of what f throws, or "no exception". */
inline std::string failureText (const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "no exception";
}

/** A clock that only moves when the test says so. */
class ManualClock
{
public:
    std::chrono::steady_clock::time_point now() const { return start + std::chrono::milliseconds (elapsed.load()); }
    void advance (std::chrono::milliseconds d) { elapsed += d.count(); }
    std::function<std::chrono::steady_clock::time_point()> source()
    {
        return [this] { return now(); };
    }

private:
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::atomic<long long> elapsed{0};
};

/**
    The message transport over the first device on an emulated bus, opened as the
    device reports itself: what a device object talks to.
*/
class BusTransport : public SRK::LocalUSBSorvikDeviceBackend
{
public:
    explicit BusTransport (SRK::UsbBus& b)
        : bus (b)
    {
    }

    bool open (const SRK::SorvikDeviceID&) override
    {
        const auto all = bus.list();
        handle = all.empty() ? nullptr : bus.open (all.front());
        if (handle == nullptr)
            throw std::runtime_error ("nothing to open");
        descriptor = SRK::usb::readDeviceDescriptor (*handle);
        return true;
    }
    bool close() override
    {
        handle.reset();
        return true;
    }
    std::vector<SRK::SorvikDeviceID> enumerate (const SRK::SorvikDeviceConf&) override { return {}; }
    std::vector<SRK::SorvikDeviceID> detect (const SRK::SorvikDeviceConf&) override { return {}; }
    std::optional<SRK::SorvikDeviceInfo> deviceInfo() override
    {
        if (! handle)
            return std::nullopt;
        SRK::SorvikDeviceInfo info;
        info.vendorId = descriptor.vendorId;
        info.productId = descriptor.productId;
        const auto v = SRK::usb::versionFromRelease (descriptor.release);
        info.fwMajor = v.major;
        info.fwMinor = v.minor;
        info.fwPatch = v.patch;
        info.inDFU = inDFU();
        return info;
    }
    int doFWDownload (const SRK::SorvikDeviceID&, const SRK::SorvikDeviceConf&, const std::vector<std::uint8_t>&,
                      std::atomic<int>&, bool) override
    {
        return 0;
    }
    bool inDFU() const override { return descriptor.productId == 10 || descriptor.productId == 11; }
    bool dfuReset (bool) override { return false; }

    SRK::UsbDeviceHandle& endpoint() { return *handle; }

protected:
    SRK::ControlTransfer* controlEndpoint() override { return handle.get(); }

private:
    SRK::UsbBus& bus;
    std::unique_ptr<SRK::UsbDeviceHandle> handle;
    SRK::usb::DeviceDescriptor descriptor;
};
} // namespace testing_support
