/*
 * Owns one device manager per family on a shared USB bus, and the list of opened device objects
 * each manager fills. updateDeviceList empties a family's list before the manager's refresh
 * refills it, so every attached interface of that family is opened again. forget drops a single
 * object from either list.
 */
#include "app/Devices.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"

namespace dev
{
Devices::Devices (std::shared_ptr<SRK::UsbBus> bus)
    : kordan2Manager (std::make_unique<SRK::SorvikDeviceManager> (SRK::Kordan2::defaultConf, true, bus))
    , kordan6Manager (std::make_unique<SRK::SorvikDeviceManager> (SRK::Kordan6::defaultConf, true, bus))
{
}

Devices::~Devices()
{
    kordan6Devices.clear();
    kordan2Devices.clear();
    // The device objects are released before the managers that made them.
    kordan6Manager.reset();
    kordan2Manager.reset();
}

Devices::DeviceList& Devices::listOf (tDeviceTypesPresent family)
{
    return family == kKordan6 ? kordan6Devices : kordan2Devices;
}

int Devices::updateDeviceList (tDeviceTypesPresent family)
{
    if (family == kNoDevice)
        return 0;

    // Every device object of the family goes, and the manager opens each attached interface anew.
    auto& list = listOf (family);
    list.clear();
    auto& manager = family == kKordan6 ? *kordan6Manager : *kordan2Manager;
    std::vector<SRK::SorvikDeviceID> added, removed;
    try
    {
        // refresh fills added and removed as well, but only the list is used here.
        manager.refresh (list, added, removed);
    }
    catch (const SRK::Exceptions::USBBackendException&)
    {
        list.clear(); // none listed: as if none were attached
    }
    return static_cast<int> (list.size());
}

Devices::DeviceList Devices::getDeviceList (tDeviceTypesPresent family) const
{
    // kNoDevice gives an empty list.
    return family == kKordan6 ? kordan6Devices : family == kKordan2 ? kordan2Devices : DeviceList{};
}

std::vector<SRK::SorvikDeviceID> Devices::idsOf (tDeviceTypesPresent family) const
{
    std::vector<SRK::SorvikDeviceID> ids;
    for (const auto& device : getDeviceList (family))
        ids.push_back (device->id());
    return ids;
}

void Devices::forget (const SRK::SorvikDeviceID& id)
{
    for (auto* list : {&kordan6Devices, &kordan2Devices})
        list->remove_if ([&] (const auto& device) { return device->id() == id; });
}
} // namespace dev
