#pragma once

#include "DeviceTypes.h"

#include <vector>

namespace SRK
{
/** The maker's USB vendor id: every product of the family carries it. */
inline constexpr std::uint16_t sorvikVendorId = 0x35F1;

/** Every product of the maker; the hot-plug detector watches with it. */
extern const SorvikDeviceConf anyConf;

/** The configurations that have a model class, in the order they are consulted. */
extern const std::vector<SorvikDeviceConf> supportedDevices;

namespace Kordan6
{
    /** The Kordan 6: application firmware (5) and update mode (11). */
    extern const SorvikDeviceConf defaultConf;
    /** The Kordan 6's mobile configuration. */
    extern const SorvikDeviceConf mobileConf;
} // namespace Kordan6

namespace Kordan2
{
    /** The Kordan 2: device mode 0 (4), device mode 1 (2) and update mode (10). */
    extern const SorvikDeviceConf defaultConf;
} // namespace Kordan2
} // namespace SRK
