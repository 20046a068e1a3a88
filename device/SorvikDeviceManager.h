#pragma once

#include "SorvikDevice.h"
#include "usb/UsbBus.h"

#include <list>
#include <memory>
#include <vector>

namespace SRK
{
/**
    Turns the attached interfaces of one model family into a list of opened device
    objects. A refresh first asks the bus cheaply what is attached; only when that
    changed does it close the family's devices, enumerate again, and build and open a
    device object of the right model for every interface. An interface counts as the
    same only while it is attached where its device object opened it: one that was
    unplugged and plugged back in keeps its identity, but the old object's handle is dead.
*/
class SorvikDeviceManager
{
public:
    SorvikDeviceManager (SorvikDeviceConf conf, bool allowDfu, std::shared_ptr<UsbBus> bus);

    /**
        devices: the family's device list, replaced when anything changed. added: the ids
        attached that had no device object; removed: the ids whose interfaces are gone.
        Raises what the backend's enumeration raises.
    */
    void refresh (std::list<std::shared_ptr<SorvikDevice>>& devices, std::vector<SorvikDeviceID>& added,
                  std::vector<SorvikDeviceID>& removed);

    SorvikDeviceConf conf;
    bool allowDfu;

private:
    std::shared_ptr<SorvikDevice> makeDevice (const SorvikDeviceID& id) const;
    /**
        added: the ids in now that pair with none in before; removed: those in before that
        pair with none in now. An id in before whose inPlace is false pairs with nothing.
        Returns, for each id in before, whether it paired.
    */
    static std::vector<bool> reportChanges (const std::vector<SorvikDeviceID>& before, const std::vector<bool>& inPlace,
                                            const std::vector<SorvikDeviceID>& now, std::vector<SorvikDeviceID>& added,
                                            std::vector<SorvikDeviceID>& removed);

    std::shared_ptr<UsbBus> bus;
};
} // namespace SRK
