/*
 * Finds a family by asking each model's match configuration, Kordan 6 first; any other product
 * gives kNoDevice.
 */
#include "app/DeviceFamily.h"

#include "device/DeviceConfigurations.h"

namespace dev
{
tDeviceTypesPresent familyOf (const SRK::SorvikDeviceID& id)
{
    if (SRK::Kordan6::defaultConf.matches (id.vendorId, id.productId))
        return kKordan6;
    if (SRK::Kordan2::defaultConf.matches (id.vendorId, id.productId))
        return kKordan2;
    return kNoDevice;
}
} // namespace dev
