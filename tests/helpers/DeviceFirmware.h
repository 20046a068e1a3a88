#pragma once

#include "device/SorvikDevice.h"

#include <juce_core/juce_core.h>

namespace sorvik::test
{
/** The firmware an open device object read from its interface, as "2.4.0"; empty when it read none. */
inline juce::String reportedFirmware (const SRK::SorvikDevice& device)
{
    const auto info = device.deviceInfo();
    return info ? juce::String (info->firmwareVersion()) : juce::String();
}
} // namespace sorvik::test
