#pragma once

#include "device/DeviceTypes.h"

namespace dev
{
/** An interface family; also the page shown (none: the "no device" label) and, as bits 1 and 2, a set of families. */
enum tDeviceTypesPresent : int
{
    kNoDevice = 0,
    kKordan2 = 1,
    kKordan6 = 2,
};

/**
    The family of an attached interface, by the device-match configurations of the two
    models (application and update-mode product ids alike); kNoDevice for every other
    product of the maker, such as the Kordan 6's mobile configuration, which no page
    serves.
*/
tDeviceTypesPresent familyOf (const SRK::SorvikDeviceID& id);

/** The other of the two families. */
constexpr tDeviceTypesPresent otherFamily (tDeviceTypesPresent family) noexcept
{
    return family == kKordan6 ? kKordan2 : kKordan6;
}
} // namespace dev
