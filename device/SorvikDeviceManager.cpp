#include "SorvikDeviceManager.h"

#include "DeviceConfigurations.h"
#include "SorvikDeviceUSBBackend.h"
#include "kordan2/Kordan2Device.h"
#include "kordan6/Kordan6Device.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <set>
#include <string>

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

std::vector<bool> SorvikDeviceManager::reportChanges (const std::vector<SorvikDeviceID>& before,
                                                      const std::vector<bool>& inPlace,
                                                      const std::vector<SorvikDeviceID>& now,
                                                      std::vector<SorvikDeviceID>& added,
                                                      std::vector<SorvikDeviceID>& removed)
{
    added.clear();
    removed.clear();
    std::vector<SorvikDeviceID> pairable;
    for (std::size_t i = 0; i < before.size(); ++i)
        pairable.push_back (inPlace[i] ? before[i] : SorvikDeviceID{}); // an empty serial matches nothing
    const auto pairs = pairIds (pairable, now);
    std::vector<bool> stays (before.size(), false), claimed (now.size(), false);
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        if (pairs[i])
            stays[i] = claimed[*pairs[i]] = true;
        else
            removed.push_back (before[i]);
    }
    for (std::size_t i = 0; i < now.size(); ++i)
        if (! claimed[i])
            added.push_back (now[i]);
    return stays;
}

void SorvikDeviceManager::refresh (std::list<std::shared_ptr<SorvikDevice>>& devices,
                                   std::vector<SorvikDeviceID>& added, std::vector<SorvikDeviceID>& removed)
{
    // The cheap look first: when every device still pairs with an attached interface and
    // no interface is new, the devices stay as they are. A device whose interface is gone
    // leaves the list now, also when the enumeration below fails; so does one whose
    // interface has come back since it was opened, at another place on the bus.
    std::vector<SorvikDeviceID> attached;
    std::set<std::string> places;
    for (const auto& e : SorvikDeviceUSBBackend (bus).detectEntries (conf))
    {
        attached.push_back ({e.vendorId, e.productId, *e.serial});
        places.insert (e.location);
    }
    std::vector<SorvikDeviceID> ids;
    std::vector<bool> inPlace;
    for (const auto& d : devices)
    {
        ids.push_back (d->id());
        const auto location = d->location();
        inPlace.push_back (location.empty() || places.contains (location));
    }
    const auto stays = reportChanges (ids, inPlace, attached, added, removed);
    std::list<std::shared_ptr<SorvikDevice>> kept;
    auto stay = stays.begin();
    for (auto& d : devices)
        if (*stay++)
            kept.push_back (d);
    devices = std::move (kept);

    // Devices left closed by a refresh whose enumeration failed are built and opened anew.
    const bool allOpen = std::all_of (devices.begin(), devices.end(), [] (const auto& d) { return d->isOpen(); });
    if (added.empty() && removed.empty() && allOpen)
        return;

    for (auto& d : devices)
        d->close();

    // The changes are told as the new devices are built: from the one listing below, so
    // that an interface that comes or goes between the two listings is still reported.
    const auto enumerated = SorvikDeviceUSBBackend (bus).enumerate (conf);
    reportChanges (ids, inPlace, enumerated, added, removed);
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
