#pragma once

// The Kordan 6 page over an emulated interface, for the scenes of the page and of what opens over it.

#include "Scene.h"
#include "device/DeviceConfigurations.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"
#include "surface/kordan6/Kordan6Component.h"
#include "userdata/Platform.h"
#include "userdata/UserSettings.h"

namespace tonvane::snapshot
{
/** User settings (channel names, preferences) come from a folder of the tool's own, never the user's. */
inline void useOwnDocuments()
{
    static const bool done = []
    {
        sorvik::platform::overrideUserDocumentsDirectory (runFolder ("tonvane-snapshot-documents"));
        return true;
    }();
    juce::ignoreUnused (done);
}

/**
    A page over an emulated Kordan 6, polled by hand a few times so that its meters show
    levels, and shown through a window onto one area of it. Its tour shows only the stage
    asked for (none by default).
*/
class Kordan6PageScene : public juce::Component
{
public:
    struct Options
    {
        SRK::usb::FirmwareVersion firmware{2, 3, 0};
        bool mobileConnected = false;
        bool updateMode = false;
        int tourStage = 0;
    };

    Kordan6PageScene (juce::Rectangle<int> area, Options options)
    {
        useOwnDocuments();
        sorvik::settings::UserKey{sorvik::settings::k_general}.setValue (sorvik::settings::k_onboardingDidNotRunYet,
                                                                         false);

        SRK::Emulated::Kordan6Interface::Options o;
        o.firmware = options.firmware;
        o.updateMode = options.updateMode;
        iface = std::make_shared<SRK::Emulated::Kordan6Interface> (o);
        iface->setMobileConnected (options.mobileConnected);
        bus->plugIn (iface);
        SRK::SorvikDeviceUSBBackend (bus).enumerate (SRK::Kordan6::defaultConf);
        const auto id = iface->identity();
        device = std::make_unique<SRK::Kordan6::Kordan6Device> (
            SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, SRK::Kordan6::defaultConf,
            std::make_unique<SRK::SorvikDeviceUSBBackend> (bus));
        device->open (options.updateMode);

        const bool usable = device->deviceInfo() && ! device->deviceInfo()->inDFU;
        page = std::make_unique<sorvik::component::kordan6::Kordan6Component> (device.get(), usable);
        page->StopProcessing();
        if (usable)
            for (int i = 0; i < 3; ++i)
            {
                juce::Thread::sleep (30); // the emulated programme moves on
                device->readLevels();
                device->tick (true);
                page->timerCallback();
            }
        if (options.tourStage > 0)
            page->getOnboarding().switchToOnboardingDisplay (options.tourStage);

        addAndMakeVisible (*page);
        page->setTopLeftPosition (-area.getPosition());
        setSize (area.getWidth(), area.getHeight());
    }

    ~Kordan6PageScene() override { page.reset(); }

    sorvik::component::kordan6::Kordan6Component& getPage() { return *page; }

private:
    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    std::shared_ptr<SRK::Emulated::Kordan6Interface> iface;
    std::unique_ptr<SRK::Kordan6::Kordan6Device> device;
    std::unique_ptr<sorvik::component::kordan6::Kordan6Component> page;
};
} // namespace tonvane::snapshot
