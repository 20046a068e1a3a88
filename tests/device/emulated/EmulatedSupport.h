#pragma once

#include "device/LocalUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/usb/UsbDescriptors.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace testing_support
{
/** Waits up to two seconds for a condition that another thread makes true. */
inline bool waitFor (const std::function<bool()>& condition,
                     std::chrono::milliseconds limit = std::chrono::milliseconds (2000))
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
