#include "SorvikDeviceManager.h"

#include "DeviceConfigurations.h"
#include "SorvikDeviceUSBBackend.h"
#include "kordan2/Kordan2Device.h"
#include "kordan6/Kordan6Device.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace SRK
{
SorvikDeviceManager::SorvikDeviceManager (SorvikDeviceConf c, bool dfu, std::shared_ptr<UsbBus> b)
    : conf (std::move (c))
    , allowDfu (dfu)
    , bus (std::move (b))
{
}

std::shared_ptr<SorvikDevice> SorvikDeviceManager::makeDevice (const SorvikDeviceID& id) const
{
    auto backend = std::make_unique<SorvikDeviceUSBBackend> (bus);
    const auto match = std::find_if (supportedDevices.begin(), supportedDevices.end(),
                                     [&] (const SorvikDeviceConf& c) { return c.matches (id.vendorId, id.productId); });
    if (match == supportedDevices.end())
        return std::make_shared<SorvikDevice> (id, conf, std::move (backend));
    // supportedDevices lists the Kordan 6, its mobile configuration and the Kordan 2, in this order.
    switch (match - supportedDevices.begin())
    {
        case 0: return std::make_shared<Kordan6::Kordan6Device> (id, *match, std::move (backend));
        case 1: return std::make_shared<Kordan6::Kordan6MobileDevice> (id, *match, std::move (backend));
        default: return std::make_shared<Kordan2::Kordan2Device> (id, *match, std::move (backend));
    }
}

void SorvikDeviceManager::refresh (std::list<std::shared_ptr<SorvikDevice>>& devices,
                                   std::vector<SorvikDeviceID>& added, std::vector<SorvikDeviceID>& removed)
{
    added.clear();
    removed.clear();

    const auto detected = SorvikDeviceUSBBackend (bus).detect (conf);

    // Devices whose interfaces are still attached stay; the others are removed.
    const auto attached = [&] (const std::shared_ptr<SorvikDevice>& d)
    { return std::find (detected.begin(), detected.end(), d->id()) != detected.end(); };
    std::vector<std::shared_ptr<SorvikDevice>> kept, gone;
    for (auto& d : devices)
        (attached (d) ? kept : gone).push_back (d);
    for (const auto& d : gone)
        removed.push_back (d->id());
    devices.assign (kept.begin(), kept.end());

    for (const auto& id : detected)
        if (std::none_of (devices.begin(), devices.end(), [&] (const auto& d) { return d->id() == id; }))
            added.push_back (id);

    if (added.empty() && removed.empty())
        return;

    for (auto& d : devices)
        d->close();

    const auto enumerated = SorvikDeviceUSBBackend (bus).enumerate (conf);
    std::list<std::shared_ptr<SorvikDevice>> fresh;
    for (const auto& id : enumerated)
        fresh.push_back (makeDevice (id));
    devices = std::move (fresh);

    for (auto& d : devices)
    {
        try
        {
            d->open (allowDfu);
        }
        catch (const std::exception& e)
        {
            spdlog::error ("Error when opening a device: {}", e.what());
            for (auto& other : devices)
                other->close();
            devices.clear();
            return;
        }
    }
}
} // namespace SRK
