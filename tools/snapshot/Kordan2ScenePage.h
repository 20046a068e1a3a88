#pragma once

// An emulated Kordan 2 with its page, for the scenes of the page and of what opens from it.

#include "Scene.h"

#include "device/DeviceConfigurations.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/kordan2/Kordan2Component.h"

#include <chrono>
#include <functional>

namespace tonvane::snapshot
{
using namespace std::chrono_literals;
using sorvik::component::kordan2::Kordan2Component;

struct Setup
{
    SRK::usb::FirmwareVersion firmware{1, 12, 0};
    bool updateMode = false;
    std::uint32_t sampleRate = 48000;
    bool leavesWhileBuilt = false;
    std::function<void (SRK::Kordan2::Kordan2Device&)> settings;
    /** The stage of the tour shown on an operating page; 0, none, whatever the user's settings say. */
    int tourStage = 0;
};

/** An emulated Kordan 2, its device object and its page, shown at the page's size. */
class EmulatedKordan2Page : public juce::Component
{
public:
    explicit EmulatedKordan2Page (const Setup& setup)
    {
        SRK::Emulated::Kordan2Interface::Options o;
        o.firmware = setup.firmware;
        o.updateMode = setup.updateMode;
        iface = std::make_shared<SRK::Emulated::Kordan2Interface> (o);
        // Some seconds into the programme, so that the meters show a level.
        iface->setClock ([] { return std::chrono::steady_clock::now() + 7300ms; });
        bus->plugIn (iface);

        const auto product = setup.updateMode ? SRK::Emulated::Kordan2Interface::productUpdate
                                              : SRK::Emulated::Kordan2Interface::productMode0;
        auto backend = std::make_unique<SRK::SorvikDeviceUSBBackend> (bus);
        backend->enumerate (SRK::Kordan2::defaultConf);
        device =
            std::make_unique<SRK::Kordan2::Kordan2Device> (SRK::SorvikDeviceID{SRK::sorvikVendorId, product, o.serial},
                                                           SRK::Kordan2::defaultConf, std::move (backend));
        device->open (true);
        if (! setup.updateMode)
        {
            if (setup.settings)
                setup.settings (*device);
            device->sampleRate.setDesired (setup.sampleRate);
            device->tick (true);
            device->tick (true);
        }
        if (setup.leavesWhileBuilt)
            bus->remove (iface);

        page = std::make_unique<Kordan2Component> (device.get(), ! setup.updateMode);
        page->pauseProcessing(); // a still picture: the values of one exchange
        if (page->getTreeData().root != nullptr)
            page->timerCallback();
        if (page->getGate().state == sorvik::component::kordan2::PageState::operating)
            page->switchToOnboardingDisplay (setup.tourStage);
        addAndMakeVisible (*page);
        setSize (page->getWidth(), page->getHeight());
    }

    ~EmulatedKordan2Page() override
    {
        page->StopProcessing();
        page.reset();
        device.reset();
    }

    Kordan2Component& getPage() const { return *page; }

private:
    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    std::shared_ptr<SRK::Emulated::Kordan2Interface> iface;
    std::unique_ptr<SRK::Kordan2::Kordan2Device> device;
    std::unique_ptr<Kordan2Component> page;
};
} // namespace tonvane::snapshot
