// The Kordan 2 page over an emulated interface: operating, at 96 kHz, under the
// firmware-update prompt, in update mode, and with the notice of an interface that
// stopped answering while its page was built.

#include "Scene.h"

#include "device/DeviceConfigurations.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/kordan2/Kordan2Component.h"

#include <chrono>

namespace tonvane::snapshot
{
namespace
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
            device = std::make_unique<SRK::Kordan2::Kordan2Device> (
                SRK::SorvikDeviceID{SRK::sorvikVendorId, product, o.serial}, SRK::Kordan2::defaultConf,
                std::move (backend));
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
            addAndMakeVisible (*page);
            setSize (page->getWidth(), page->getHeight());
        }

        ~EmulatedKordan2Page() override
        {
            page->StopProcessing();
            page.reset();
            device.reset();
        }

    private:
        std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
        std::shared_ptr<SRK::Emulated::Kordan2Interface> iface;
        std::unique_ptr<SRK::Kordan2::Kordan2Device> device;
        std::unique_ptr<Kordan2Component> page;
    };

    std::unique_ptr<juce::Component> pageWith (Setup setup)
    {
        return std::make_unique<EmulatedKordan2Page> (setup);
    }

    void someSwitchesOn (SRK::Kordan2::Kordan2Device& d)
    {
        namespace K2 = SRK::Kordan2::APIv1;
        const auto set = [&d] (const char* name, std::uint8_t v)
        { d.settings.setDesired<std::uint8_t> (SRK::findField (K2::SettingsMessage::fields(), name), v); };
        set ("mic/phantom_enabled", 1);
        set ("mic/expander_enabled", 1);
        set ("inst/compressor_enabled", 1);
        set ("inst/preamp_style", 2);
        set ("speaker/mute", 1);
        set ("headphone/dim_enabled", 1);
    }

    const SceneRegistration page{"kordan2_page", "the Kordan 2 page over an emulated interface", [] {
                                     return pageWith ({{1, 12, 0}, false, 48000, false, someSwitchesOn});
                                 }};
    const SceneRegistration locked{"kordan2_page_96k", "the Kordan 2 page at 96 kHz: Denoise and Comp locked", [] {
                                       return pageWith ({{1, 12, 0}, false, 96000, false, someSwitchesOn});
                                   }};
    const SceneRegistration prompt{"kordan2_prompt", "the firmware-update prompt over a Kordan 2 with firmware 1.0.6",
                                   [] {
                                       return pageWith ({{1, 0, 6}, false, 48000, false, {}});
                                   }};
    const SceneRegistration updateMode{"kordan2_update_mode", "the prompt over a Kordan 2 waiting in update mode", [] {
                                           return pageWith ({{1, 12, 0}, true, 48000, false, {}});
                                       }};
    const SceneRegistration notice{"kordan2_notice", "the notice of a Kordan 2 that left while its page was built", [] {
                                       return pageWith ({{1, 12, 0}, false, 48000, true, {}});
                                   }};
} // namespace
} // namespace tonvane::snapshot
