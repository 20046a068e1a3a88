#pragma once

#include "device/SorvikDevice.h"
#include "device/SorvikDeviceDetectorThread.h"
#include "device/SorvikDeviceManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <list>
#include <memory>

namespace sorvik
{
/**
    Until the device pages exist: one line naming the interfaces that the device
    managers found, refreshed when the hot-plug detector reports a change.
*/
class FoundDevicesComponent : public juce::Component, private juce::Timer
{
public:
    explicit FoundDevicesComponent (std::shared_ptr<SRK::UsbBus> bus);
    ~FoundDevicesComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The line shown for the devices found now. */
    juce::String summary() const;

private:
    void timerCallback() override;
    void refresh();

    SRK::SorvikDeviceManager kordan6Manager, kordan2Manager;
    std::list<std::shared_ptr<SRK::SorvikDevice>> kordan6Devices, kordan2Devices;
    std::atomic<bool> changed{true};
    std::unique_ptr<SRK::SorvikDeviceDetectorThread> detector;
    juce::Label label;
};
} // namespace sorvik
