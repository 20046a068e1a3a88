#pragma once

#include "app/DeviceFamily.h"

#include "device/SorvikDevice.h"
#include "device/SorvikDeviceManager.h"

#include <list>
#include <memory>
#include <vector>

namespace dev
{
/**
    The opened device objects of both families and the managers that make them. A page
    keeps a plain pointer to its device object, so a family's list is refreshed only
    while no page of that family is shown.
*/
class Devices
{
public:
    using DeviceList = std::list<std::shared_ptr<SRK::SorvikDevice>>;

    explicit Devices (std::shared_ptr<SRK::UsbBus> bus);
    ~Devices();

    Devices (const Devices&) = delete;
    Devices& operator= (const Devices&) = delete;

    /**
        Refreshes the family's list and returns its length: the family's device objects are
        released and every attached interface of the family is opened anew. A USB failure
        leaves the list empty; any other exception passes on.
    */
    int updateDeviceList (tDeviceTypesPresent family);
    int updateKordan2DeviceList() { return updateDeviceList (kKordan2); }
    int updateKordan6DeviceList() { return updateDeviceList (kKordan6); }

    /** A copy of the family's list. */
    DeviceList getDeviceList (tDeviceTypesPresent family) const;
    DeviceList getKordan2DeviceList() const { return kordan2Devices; }
    DeviceList getKordan6DeviceList() const { return kordan6Devices; }

    /** The identities of the family's device objects, in list order. */
    std::vector<SRK::SorvikDeviceID> idsOf (tDeviceTypesPresent family) const;

    /**
        Drops the device object of an interface (no page may use it any more), so that the
        next update of the list opens the interface afresh.
    */
    void forget (const SRK::SorvikDeviceID& id);

private:
    DeviceList& listOf (tDeviceTypesPresent family);

    std::unique_ptr<SRK::SorvikDeviceManager> kordan2Manager, kordan6Manager;
    DeviceList kordan2Devices, kordan6Devices;
};
} // namespace dev
