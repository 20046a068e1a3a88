#pragma once

#include "device/DeviceConfigurations.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"
#include "ui/DeviceRoot.h"
#include "tree/Identifiers.h"
#include "tree/kordan6/Kordan6Tree.h"

#include <cstdint>
#include <memory>

namespace tonvane::snapshot
{
/**
    An emulated Kordan 6 on a bus in the process, opened through the real backend, with its tree: what a Kordan 6 page
    offers its editors (the tree data and the tick list), on a clock the caller moves. run() plays the device thread's
    period and the page's tick for a stretch of that time, so levels move and the level graphs fill as they would
    over those seconds. Used by the editor scenes and the editor benchmarks.
*/
class EmulatedKordan6Page final : public sorvik::component::DeviceRoot
{
public:
    EmulatedKordan6Page()
    {
        iface->setClock ([this] { return epoch + std::chrono::milliseconds (elapsed); });
        bus->plugIn (iface);
        SRK::SorvikDeviceUSBBackend (bus).enumerate (SRK::Kordan6::defaultConf);
        device = std::make_unique<SRK::Kordan6::Kordan6Device> (
            SRK::SorvikDeviceID{SRK::sorvikVendorId, SRK::Emulated::Kordan6Interface::productApplication,
                                "K6SN0001A100"},
            SRK::Kordan6::defaultConf, std::make_unique<SRK::SorvikDeviceUSBBackend> (bus));
        device->open (false);
        device->tick (true);
        data.root = sorvik::tree::buildKordan6Tree (device.get());
    }

    ~EmulatedKordan6Page()
    {
        data.root.reset();
        device.reset();
    }

    const sorvik::tree::TreeData& getTreeData() const override { return data; }

    /** Sets a tree value by its path below Main, "Input1/Compressor/Threshold"; a path that leads nowhere is ignored.
     */
    void set (const juce::String& path, const juce::var& value)
    {
        sorvik::ref::Path absolute (sorvik::id::Main, false);
        for (const auto& element : juce::StringArray::fromTokens (path, "/", {}))
            absolute.elements.push_back ({juce::Identifier (element)});
        if (auto* property = sorvik::tree::findProperty (data.root.get(), absolute))
            property->getValueObject() = value;
    }

    /** The page's millisecond counter: a fixed start plus the time run so far. */
    std::uint32_t millisecondCounter() const { return start + static_cast<std::uint32_t> (elapsed); }

    /** Plays milliseconds of 20 ms periods: the device thread's levels and tick, then the page's pull and tick. */
    void run (int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 20)
        {
            elapsed += 20;
            device->readLevels();
            device->tick (true);
            data.update();
            distributor.tickListeners();
        }
    }

    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    std::shared_ptr<SRK::Emulated::Kordan6Interface> iface = std::make_shared<SRK::Emulated::Kordan6Interface>();
    std::unique_ptr<SRK::Kordan6::Kordan6Device> device;
    sorvik::tree::TreeData data;

private:
    const SRK::Emulated::EmulatedInterface::Clock::time_point epoch = SRK::Emulated::EmulatedInterface::Clock::now();
    const std::uint32_t start = 1000000;
    std::int64_t elapsed = 0;
};
} // namespace tonvane::snapshot
