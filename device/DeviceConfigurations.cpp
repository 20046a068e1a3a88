/*
 * Defines each model's id tables. supportedDevices comes last because it copies those tables, and
 * definitions within one file are initialized in order.
 */
#include "DeviceConfigurations.h"

namespace SRK
{
const SorvikDeviceConf anyConf{{{sorvikVendorId, SorvikDeviceConf::anyProduct}}};
const SorvikDeviceConf Kordan6::defaultConf{{{sorvikVendorId, 5}, {sorvikVendorId, 11}}};
const SorvikDeviceConf Kordan6::mobileConf{{{sorvikVendorId, 6}}};
const SorvikDeviceConf Kordan2::defaultConf{{{sorvikVendorId, 4}, {sorvikVendorId, 2}, {sorvikVendorId, 10}}};
const std::vector<SorvikDeviceConf> supportedDevices{Kordan6::defaultConf, Kordan6::mobileConf, Kordan2::defaultConf};
} // namespace SRK
