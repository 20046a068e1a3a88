#pragma once

#include "surface/DevicePage.h"
#include "surface/DeviceThread.h"

#include "device/SorvikDevice.h"
#include "ui/Panels.h"

#include <memory>

namespace sorvik::component
{
/**
    Stands in for a model's page until that page is built: the model's name and what the
    interface reports of itself (product, serial number, firmware, update mode), at the
    page's own size. Like the page, it polls a usable interface on a device thread of its
    own every 20 ms and stops it before it goes.
*/
class PlaceholderPage : public Component, public DevicePage
{
public:
    struct Model
    {
        juce::String name;   // "KORDAN 6"
        juce::String thread; // the device thread's short name, "K6"
        int width = 0, height = 0;
        bool readsLevels = false; // the Kordan 6 reads its level meters before each tick
    };

    /** device: owned by the main component and outliving the page; usable: not in firmware-update mode. */
    PlaceholderPage (SRK::SorvikDevice* device, bool usable, const Model& model);
    ~PlaceholderPage() override;

    void StopProcessing() override;

    bool isPolling() const;

    /** The lines under the model's name; the last one tells of the firmware-update mode. */
    const juce::StringArray& getDetails() const noexcept { return details; }

    void paint (juce::Graphics& g) override;

private:
    class PollingThread;

    std::unique_ptr<PollingThread> thread;
    juce::String title;
    juce::StringArray details;
    bool usable;
};
} // namespace sorvik::component
